"""Japanese captions as grey coverage masks, rasterised from the IPA font by ffmpeg's drawtext."""
import os
import shutil
import subprocess
import tempfile

FONT_FILES = ["/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
              "/usr/share/fonts/opentype/ipafont-gothic/ipagp.otf"]


def font_file():
    for name in FONT_FILES:
        if os.path.exists(name):
            return name
    if shutil.which("fc-match"):
        found = subprocess.run(["fc-match", "-f", "%{file}", "IPAPGothic"], capture_output=True, text=True).stdout
        if found and os.path.exists(found):
            return found
    raise SystemExit("the IPA font (fonts-ipafont-gothic) is missing")


def caption(text, size):
    """The text's coverage, cropped to its ink: a list of rows of 0..255 values."""
    width, height = size * (len(text) + 2), size * 2
    with tempfile.TemporaryDirectory() as work:
        text_file = os.path.join(work, "text.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(text)
        draw = "drawtext=fontfile=%s:textfile=%s:fontsize=%d:fontcolor=white:x=%d:y=%d" % (
            font_file(), text_file, size, size // 2, size // 2)
        raw = subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=black:s=%dx%d" % (width, height),
                              "-vf", draw, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                             capture_output=True, check=True).stdout
    rows = [raw[y * width:(y + 1) * width] for y in range(height)]
    used_rows = [y for y, row in enumerate(rows) if any(row)]
    used_cols = [x for x in range(width) if any(row[x] for row in rows)]
    if not used_rows:
        return []
    return [row[used_cols[0]:used_cols[-1] + 1] for row in rows[used_rows[0]:used_rows[-1] + 1]]


def draw_caption(canvas, text, size, colour, centre=None, left=None, top=None, shadow=None):
    """Draws a caption centred on a point, or at a left edge and/or top; a shadow colour adds a soft
    dark edge one pixel around it so that it reads on any background."""
    m = caption(text, size)
    if not m:
        return 0
    w, h = len(m[0]), len(m)
    x = centre[0] - w // 2 if left is None else left
    y = centre[1] - h // 2 if top is None else top
    if shadow:
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (1, 1), (2, 2)):
            canvas.mask(x + dx, y + dy, m, shadow)
    canvas.mask(x, y, m, colour)
    return w

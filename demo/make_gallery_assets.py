#!/usr/bin/env python3
"""The galleries' demo content: the lists CONFIG\\CGMODE.TXT, CONFIG\\OMOIDEMODE.TXT and CONFIG\\SOUNDMODE.TXT,
the locked picture and the three gallery backgrounds of system.pkd, the thumbnails of thumb.pkd (the story's
backgrounds made small, the memories' with the scene's character) and the replay scripts. The CG groups are
the backgrounds the story shows, so that playing it unlocks them; memory N is the scene whose script sets
"@OMOIDE_FLAG_SET N", replayed by demo/story/omoide/NN.txt; the music list holds every track the story plays.
usage: make_gallery_assets.py SYSTEM_DIR THUMB_DIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate"))

import characters  # noqa: E402
import pictures  # noqa: E402
import story  # noqa: E402
from captions import draw_caption  # noqa: E402
from raster import Canvas  # noqa: E402

THUMB_W, THUMB_H = 160, 120

# One line a group; the first picture of a line is its thumbnail and the one that unlocks it.
CG_GROUPS = [["sky_dawn", "cape_morning"], ["harbour"], ["lamp_room"], ["night_sea", "fog_sea"]]
# Memories by their flag: the background and the character of the thumbnail, as the scene shows them.
MEMORIES = [("lamp_room", "shiori_smile"),   # 1: "together" in the lamp room (startup)
            ("lamp_room", "shiori_normal"),  # 2: "afraid" in the lamp room (afraid)
            ("sky_dawn", "shiori_smile"),    # 3: the morning bell, the ending (zorbit_clear3)
            ("fog_sea", "shiori_worry")]     # 4: waiting for the morning after the fog (zorbit_over)
MEMORIES_PER_PAGE = 11
REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "story", "omoide")
# Titles (no blanks or commas: a blank would cut the line) and files under SOUND\BGM\.
TRACKS = [("岬の朝", "title.ogg"), ("霧の夜", "fog.ogg")]
HEADINGS = {"CGMODE.png": "ＣＧギャラリー", "OMOIDEMODE.png": "おもいで", "SOUNDMODE.png": "ミュージック"}


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def thumbnail(name, character=None):
    """The background drawn whole, the character standing in its middle, made small: each thumbnail
    pixel the mean of a 5 x 5 block."""
    big = pictures.BACKGROUNDS[name + ".png"]()
    if character:
        figure = characters.PICTURES[character + ".png"]()
        big.paste((big.width - figure.width) // 2, big.height - figure.height, figure)
    small = Canvas(THUMB_W, THUMB_H, (0, 0, 0, 255))
    step = big.width // THUMB_W
    for y in range(THUMB_H):
        for x in range(THUMB_W):
            total = [0, 0, 0]
            for dy in range(step):
                o = 4 * ((y * step + dy) * big.width + x * step)
                row = big.px[o:o + 4 * step]
                for k in range(3):
                    total[k] += sum(row[k::4])
            small.fill(x, y, x + 1, y + 1, tuple(t // (step * step) for t in total) + (255,))
    return small


def locked_picture():
    c = Canvas(THUMB_W, THUMB_H, (36, 40, 64, 255))
    for y in range(0, THUMB_H, 8):
        c.fill(0, y, THUMB_W, y + 1, (52, 58, 90, 255))
    draw_caption(c, "？", 48, (170, 180, 220, 255), centre=(THUMB_W // 2, THUMB_H // 2))
    return c


def gallery_background(heading):
    c = Canvas(pictures.W, pictures.H)
    pictures.sky(c, 0, pictures.H, [(12, 16, 44), (36, 40, 90), (90, 70, 120)])
    pictures.stars(c, 21, 120, 130)
    draw_caption(c, heading, 32, pictures.INK, left=56, top=60, shadow=pictures.SHADOW)
    return c


def replay(names):
    lines = []
    for name in names:
        lines += ["@bg_load %s.png" % name, "@bg_change 0", "@wait 2000"]
    return lines


def main(system_dir, thumb_dir):
    config = os.path.join(system_dir, "CONFIG")
    write_text(os.path.join(config, "CGMODE.TXT"), [",".join(group) for group in CG_GROUPS])
    write_text(os.path.join(config, "OMOIDEMODE.TXT"), ["%d,%d" % (len(MEMORIES), MEMORIES_PER_PAGE)])
    write_text(os.path.join(config, "SOUNDMODE.TXT"), ["%s,%s" % track for track in TRACKS])
    locked_picture().write_png(os.path.join(config, "no_release.png"), alpha=False)
    for name, heading in HEADINGS.items():
        gallery_background(heading).write_png(os.path.join(config, name), alpha=False)
    for number, group in enumerate(CG_GROUPS, 1):
        os.makedirs(os.path.join(thumb_dir, "THUMB", "CGMODE"), exist_ok=True)
        thumbnail(group[0]).write_png(os.path.join(thumb_dir, "THUMB", "CGMODE", "%02d.png" % number), alpha=False)
        write_text(os.path.join(system_dir, "SCP", "CG", "%02d.scp" % number), replay(group))
    os.makedirs(os.path.join(thumb_dir, "THUMB", "OMOIDEMODE"), exist_ok=True)
    os.makedirs(os.path.join(system_dir, "SCP", "OMOIDE"), exist_ok=True)
    for number, (background, character) in enumerate(MEMORIES, 1):
        thumbnail(background, character).write_png(
            os.path.join(thumb_dir, "THUMB", "OMOIDEMODE", "%02d.png" % number), alpha=False)
        story.convert(os.path.join(REPLAYS, "%02d.txt" % number),
                      os.path.join(system_dir, "SCP", "OMOIDE", "%02d.scp" % number))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])

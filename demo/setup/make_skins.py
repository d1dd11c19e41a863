#!/usr/bin/env python3
"""Draws the installer's fifteen skin pictures into skins/ (RGB PNGs, standard library only)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5 x 7 pixel font for the button labels.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'G': ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    ' ': ["00000"] * 7,
}


def write_png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def background(x, y):
    top, bottom = (18, 28, 64), (6, 8, 20)
    c = mix(top, bottom, y / 359)
    if 56 <= y <= 58:
        c = mix(c, (120, 150, 230), 0.8)
    # a faint ring of light behind the title area
    d = ((x - 240) ** 2 + (y - 30) ** 2) ** 0.5
    if d < 200:
        c = mix(c, (60, 80, 150), (1 - d / 200) * 0.35)
    return c


def label_mask(text, width, height, scale):
    text_width = (len(text) * 6 - 1) * scale
    left = (width - text_width) // 2
    top = (height - 7 * scale) // 2
    on = set()
    for i, ch in enumerate(text):
        glyph = FONT[ch]
        for gy in range(7):
            for gx in range(5):
                if glyph[gy][gx] == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            on.add((left + (i * 6 + gx) * scale + sx, top + gy * scale + sy))
    return on


def button(text, width, height, face, hovered):
    mask = label_mask(text, width, height, 2 if height >= 22 and len(text) * 12 <= width - 4 else 1)
    base = mix(face, (255, 255, 255), 0.35) if hovered else face
    edge = (255, 255, 255) if hovered else mix(face, (0, 0, 0), 0.5)
    ink = (255, 255, 240) if hovered else (230, 235, 255)

    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return edge
        if (x, y) in mask:
            return ink
        return mix(mix(base, (255, 255, 255), 0.25), mix(base, (0, 0, 0), 0.3), y / (height - 1))

    return pixel


BUTTONS = [
    ("install", "INSTALL", 128, 22, (40, 90, 200)),
    ("uninstall", "UNINSTALL", 128, 22, (170, 50, 50)),
    ("change", "CHANGE", 48, 24, (60, 110, 90)),
    ("next", "NEXT", 48, 24, (40, 90, 200)),
    ("back", "BACK", 48, 24, (90, 90, 110)),
    ("go_install", "START", 80, 24, (40, 140, 80)),
    ("exit", "EXIT", 200, 24, (90, 90, 110)),
]


def main():
    out = os.path.join(HERE, "skins")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "bg.png"), 480, 360, background)
    for name, text, width, height, face in BUTTONS:
        write_png(os.path.join(out, name + ".png"), width, height, button(text, width, height, face, False))
        write_png(os.path.join(out, name + "_s.png"), width, height, button(text, width, height, face, True))


if __name__ == "__main__":
    main()

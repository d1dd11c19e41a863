#!/usr/bin/env python3
"""Writes the engine's own entries of system.pkd (standard library only): the shared interface
pictures into system/SYSTEM/ (RGBA PNGs: the three system textures and the dialog atlas, each piece
in the cell the screens cut). The story's scripts and the other pictures are made at build time by
generate/make_demo.py."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "system", "SYSTEM")
SIDE = 256

# A 5 x 7 pixel font for the labels.
FONT = {
    'A': "01110 10001 10001 11111 10001 10001 10001", 'B': "11110 10001 10001 11110 10001 10001 11110",
    'C': "01111 10000 10000 10000 10000 10000 01111", 'D': "11110 10001 10001 10001 10001 10001 11110",
    'E': "11111 10000 10000 11110 10000 10000 11111", 'F': "11111 10000 10000 11110 10000 10000 10000",
    'G': "01111 10000 10000 10011 10001 10001 01111", 'I': "11111 00100 00100 00100 00100 00100 11111",
    'J': "00111 00010 00010 00010 00010 10010 01100", 'K': "10001 10010 10100 11000 10100 10010 10001",
    'L': "10000 10000 10000 10000 10000 10000 11111", 'M': "10001 11011 10101 10101 10001 10001 10001",
    'N': "10001 11001 10101 10011 10001 10001 10001", 'O': "01110 10001 10001 10001 10001 10001 01110",
    'P': "11110 10001 10001 11110 10000 10000 10000", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    'X': "10001 10001 01010 00100 01010 10001 10001", 'Y': "10001 10001 01010 00100 00100 00100 00100",
    '1': "00100 01100 00100 00100 00100 00100 01110", '2': "01110 10001 00001 00010 00100 01000 11111",
    '3': "11110 00001 00001 01110 00001 00001 11110", '4': "00010 00110 01010 10010 11111 00010 00010",
    '5': "11111 10000 11110 00001 00001 10001 01110", '<': "00010 00100 01000 10000 01000 00100 00010",
    '>': "01000 00100 00010 00001 00010 00100 01000", ' ': "00000 00000 00000 00000 00000 00000 00000",
}

NORMAL = ((34, 46, 92, 230), (150, 170, 230, 255), (225, 232, 250, 255))  # fill, border, text
LIT = ((86, 110, 196, 240), (235, 240, 255, 255), (255, 255, 255, 255))


class Picture:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIDE for _ in range(SIDE)]

    def rect(self, l, t, r, b, colour):
        for y in range(t, b):
            for x in range(l, r):
                self.px[y][x] = colour

    def text(self, l, t, r, b, label, colour, scale=1):
        width = (6 * len(label) - 1) * scale
        x0, y0 = l + (r - l - width) // 2, t + (b - t - 7 * scale) // 2
        for i, ch in enumerate(label):
            for row, bits in enumerate(FONT[ch].split()):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        x, y = x0 + (6 * i + col) * scale, y0 + row * scale
                        self.rect(x, y, x + scale, y + scale, colour)

    def button(self, l, t, r, b, label, look, scale=1):
        fill, border, ink = look
        self.rect(l, t, r, b, border)
        self.rect(l + 1, t + 1, r - 1, b - 1, fill)
        self.text(l, t, r, b, label, ink, scale)

    def both(self, normal, lit, width, height, label, scale=1):
        self.button(*normal, normal[0] + width, normal[1] + height, label, NORMAL, scale)
        self.button(*lit, lit[0] + width, lit[1] + height, label, LIT, scale)

    def write(self, name):
        rows = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                    chunk(b"IEND", b""))


def disc(p, l, t, size, colour, hole):
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if hole < d <= c:
                p.px[t + y][l + x] = colour


def first():
    p = Picture()
    p.both((64, 0), (64, 16), 64, 16, "CLOSE")
    p.both((128, 0), (128, 16), 128, 16, "JUMP")
    for i, label in enumerate(["SAVE", "LOAD", "CONFIG", "TITLE"]):
        p.both((0, 32 + 32 * i), (128, 32 + 32 * i), 128, 32, label, 2)
    p.both((32, 160), (32, 176), 64, 16, "AUTO")
    p.both((96, 160), (96, 176), 64, 16, "SKIP")
    for l, look in ((192, NORMAL), (224, LIT)):  # the menu icon: a ring with four teeth
        disc(p, l + 4, 164, 24, look[1], 6)
        for dx, dy in ((14, 0), (14, 28), (0, 14), (28, 14)):
            p.rect(l + dx, 160 + dy, l + dx + 4, 160 + dy + 4, look[1])
    for y in range(10):  # the history's arrow, pointing up, and its scroll knob
        p.rect(232 - (y + 2) // 2, 196 + y, 232 + (y + 2) // 2, 197 + y, NORMAL[2])
    p.button(240, 192, 256, 208, " ", NORMAL)
    p.write("systex1.png")


def second():
    p = Picture()
    p.both((96, 0), (0, 0), 96, 64, "PLAY", 2)
    p.both((96, 128), (0, 128), 96, 64, "STOP", 2)
    p.both((96, 64), (0, 64), 32, 64, "<", 2)
    p.both((160, 64), (64, 64), 32, 64, ">", 2)
    for t in range(5):
        p.button(192, 32 * t, 224, 32 * t + 32, str(t + 1), NORMAL, 2)
    for i in range(3):
        p.button(32 * i, 192, 32 * i + 32, 224, str(i + 1), NORMAL, 2)
    p.button(224, 224, 232, 232, " ", NORMAL)  # inner border corner
    p.button(240, 224, 248, 232, " ", LIT)     # frame corner
    p.write("systex2.png")


def third():
    p = Picture()
    p.both((0, 0), (128, 0), 128, 32, "YES", 2)
    p.both((0, 32), (128, 32), 128, 32, "NO", 2)
    p.write("systex3.png")


def dialog():
    p = Picture()
    fill, border = (20, 28, 60, 255), (170, 190, 240, 255)
    p.rect(0, 0, 96, 96, fill)  # the nine frame pieces: a border round the outer edges only
    p.rect(0, 0, 96, 3, border)
    p.rect(0, 93, 96, 96, border)
    p.rect(0, 0, 3, 96, border)
    p.rect(93, 0, 96, 96, border)
    for k in range(6):  # tab column pieces: unselected top, middle, bottom, then selected
        look = NORMAL if k < 3 else LIT
        p.rect(96, 32 * k, 128, 32 * k + 32, look[0])
        p.rect(96, 32 * k, 98, 32 * k + 32, look[1])
        p.rect(126, 32 * k, 128, 32 * k + 32, look[1])
        if k % 3 == 0:
            p.rect(96, 32 * k, 128, 32 * k + 2, look[1])
        if k % 3 == 2:
            p.rect(96, 32 * k + 30, 128, 32 * k + 32, look[1])
    for i, label in enumerate(["TEXT", "SOUND"]):  # tab labels, read top to bottom
        p.rect(16 * i, 96, 16 * i + 16, 192, NORMAL[0])
        for j, ch in enumerate(label):
            p.text(16 * i, 100 + 12 * j, 16 * i + 16, 112 + 12 * j, ch, NORMAL[2])
    p.both((160, 128), (160, 160), 32, 32, "R", 2)
    p.both((192, 64), (192, 128), 64, 64, "BACK", 2)
    p.button(192, 192, 224, 224, " ", NORMAL)  # the overwrite question's box, off and on
    p.button(224, 192, 256, 224, "X", LIT, 2)
    p.button(224, 224, 256, 256, " ", NORMAL)  # corner piece
    p.write("dialog_base1.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    first()
    second()
    third()
    dialog()

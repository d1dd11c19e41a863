#!/usr/bin/env python3
"""Writes the action game's demo content (standard library only): every picture the game loads
into system/STAGEDATA/ (RGBA PNGs drawn from shapes and a 5 x 7 pixel font), the stage pictures and
covers, the stage voices, the three stage files of a three-round sequence, and the loose sounds into
files/SOUND/ (16-bit mono WAV tones)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE = os.path.join(HERE, "system", "STAGEDATA")
SOUND = os.path.join(HERE, "files", "SOUND")

FONT = {
    'A': "01110 10001 10001 11111 10001 10001 10001", 'C': "01111 10000 10000 10000 10000 10000 01111",
    'D': "11110 10001 10001 10001 10001 10001 11110", 'E': "11111 10000 10000 11110 10000 10000 11111",
    'G': "01111 10000 10000 10011 10001 10001 01111", 'I': "11111 00100 00100 00100 00100 00100 11111",
    'L': "10000 10000 10000 10000 10000 10000 11111", 'M': "10001 11011 10101 10101 10001 10001 10001",
    'N': "10001 11001 10101 10011 10001 10001 10001", 'O': "01110 10001 10001 10001 10001 10001 01110",
    'P': "11110 10001 10001 11110 10000 10000 10000", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    ' ': "00000 00000 00000 00000 00000 00000 00000", '!': "00100 00100 00100 00100 00100 00000 00100", 'X': "10001 10001 01010 00100 01010 10001 10001",
    '0': "01110 10011 10101 10101 10101 11001 01110", '1': "00100 01100 00100 00100 00100 00100 01110",
    '2': "01110 10001 00001 00010 00100 01000 11111", '3': "11110 00001 00001 01110 00001 00001 11110",
    '4': "00010 00110 01010 10010 11111 00010 00010", '5': "11111 10000 11110 00001 00001 10001 01110",
    '6': "01110 10000 10000 11110 10001 10001 01110", '7': "11111 00001 00010 00100 01000 01000 01000",
    '8': "01110 10001 10001 01110 10001 10001 01110", '9': "01110 10001 10001 01111 00001 00001 01110",
}


class Picture:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(fill) * width) for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][4 * x:4 * x + 4] = bytes(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.rows[y][4 * x:4 * x + 4] = bytes(colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def text(self, x, y, text, scale, colour):
        for ch in text:
            rows = FONT[ch].split()
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, colour)
            x += 6 * scale

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def hsv(h, s, v, a=255):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255), a)


def stage_path(*parts):
    return os.path.join(STAGE, *parts)


def letter(ch, colour, size=64):
    pic = Picture(size, size)
    pic.rect(2, 2, size - 2, size - 2, (0, 0, 0, 96))
    pic.text((size - 5 * 8) // 2, (size - 7 * 8) // 2, ch, 8, colour)
    return pic


def write_player_and_system():
    for n in range(12):
        pic = Picture(32, 32)
        pic.disc(16, 16, 9, (240, 240, 255, 255))
        angle = n * math.pi / 6
        pic.disc(16 + 10 * math.cos(angle), 16 + 10 * math.sin(angle), 3, (90, 200, 255, 255))
        pic.save(stage_path("player", "player%02d.png" % n))
    sys1 = Picture(256, 256)
    for i in range(8):
        sys1.disc(32 * i + 16, 16, 6 + i % 3 * 2, hsv(i / 8, 0.5, 1.0))
    for i in range(6):
        sys1.disc(32 * i + 16, 48, 5, hsv(0.1 + i * 0.15, 0.9, 1.0))
    sys1.save(stage_path("stage_sys1.png"))


def write_actors():
    for kind in range(6):
        for n in range(10 if kind < 5 else 8):
            pic = Picture(32, 32)
            pic.disc(16, 16, 10, hsv(kind / 6, 0.8, 0.9))
            pic.disc(16 + 6 * math.cos(n * math.pi / 5), 16 + 6 * math.sin(n * math.pi / 5), 3, (255, 255, 255, 255))
            pic.save(stage_path("enemy", "z%d_n%02d.png" % (kind, n)))
    boss = [("b0_n%02d", 4, 0.0), ("b0_a%02d", 3, 0.05)] + [("b%d_n%%02d" % g, 8, g * 0.2) for g in range(1, 5)]
    for name, count, hue in boss:
        for n in range(count):
            pic = Picture(128, 128)
            pic.disc(64, 64, 50, hsv(hue, 0.7, 0.6))
            pic.disc(64, 64, 30 + 3 * n, hsv(hue, 0.4, 0.9))
            pic.disc(48, 56, 6, (255, 255, 255, 255))
            pic.disc(80, 56, 6, (255, 255, 255, 255))
            pic.save(stage_path("BOSS", (name % n) + ".png"))
    for n in range(4):
        pic = Picture(64, 64)
        pic.disc(32, 32, 10 + 6 * n, (255, 200 - 40 * n, 40, 255 - 50 * n))
        pic.save(stage_path("bakuhatu%d.png" % n))
    for n in range(9):
        pic = Picture(32, 32)
        pic.rect(4, 4, 28, 28, hsv(n / 9, 0.7, 0.9))
        if n in (5, 6, 7):
            pic.text(11, 9, "XAS"[n - 5], 2, (255, 255, 255, 255))
        pic.save(stage_path("ITEM", "item%d.png" % n))
    for n in range(1, 6):
        pic = Picture(32, 32)
        pic.text(20, 1, str(n), 1, (255, 255, 80, 255))
        pic.save(stage_path("ITEM", "Lv%d.png" % n))
    star = Picture(32, 32)
    star.disc(16, 16, 6, (255, 255, 160, 255))
    star.save(stage_path("star.png"))


def write_hud():
    # A band behind the numbers and a column behind the letters; the field shows below them.
    base = Picture(800, 192)
    base.rect(0, 0, 800, 92, (20, 30, 60, 200))
    base.rect(756, 92, 800, 136, (20, 30, 60, 200))
    base.rect(0, 0, 800, 3, (150, 170, 230, 255))
    base.rect(0, 89, 756, 92, (150, 170, 230, 255))
    base.save(stage_path("HP-BAR-BASE.png"))
    # The frame of the boss's strength: open inside, so that the bar drawn under it shows.
    bar = Picture(544, 32)
    bar.rect(0, 0, 544, 32, (10, 10, 10, 255))
    bar.rect(4, 4, 540, 28, (0, 0, 0, 0))
    bar.save(stage_path("HP-BAR-BLACK.png"))
    lives = Picture(128, 48)
    for i in range(8):
        lives.disc(16 * i + 8, 8, 5, (240, 240, 255, 255))
        lives.text(16 * i + 5, 20, str(i), 1, (255, 255, 255, 255))
    lives.save(stage_path("ZANKI.png"))
    strings = Picture(512, 512)
    strings.text(8, 8, "SCORE", 2, (255, 255, 255, 255))
    strings.text(8, 32, "TIME", 2, (255, 255, 255, 255))
    strings.disc(368, 80, 10, (240, 240, 255, 255))
    strings.save(stage_path("STRINGS.png"))
    colours = {'A': (255, 255, 120, 255), 'B': (255, 255, 255, 255), 'C': (140, 220, 255, 255), 'D': (255, 160, 80, 255)}
    for set_name, colour in colours.items():
        for d in range(10):
            pic = Picture(32, 32)
            pic.text(6, 2, str(d), 4, colour)
            pic.save(stage_path("DIGIT", "%s%d.png" % (set_name, d)))


def write_lettering():
    words = [("STAGE", "STAGE", "stage", (255, 220, 120, 255)), ("ROUND", "ROUND", "round", (140, 220, 255, 255)),
             ("CLEAR", "CLEAR!", "clear", (255, 255, 255, 255)), ("GAMEOVER", "GAMEOVER", "gameover", (255, 90, 90, 255)),
             ("TIMEUP", "TIMEUP", "timeup", (255, 200, 60, 255))]
    for folder, word, name, colour in words:
        for i, ch in enumerate(word):
            letter(ch, colour).save(stage_path(folder, "%s%d.png" % (name, i + 1)))


def write_backgrounds():
    for stage in range(1, 4):
        pic = Picture(800, 600)
        cover = Picture(800, 600)
        for y in range(600):
            row = bytes(hsv((stage * 0.3 + y / 1800) % 1.0, 0.5, 0.55 + 0.4 * y / 600)) * 800
            pic.rows[y][:] = row
            shade = 200 + (y // 40 % 2) * 40
            cover.rows[y][:] = bytes((shade, shade, shade, 255)) * 800
        for k in range(12):
            pic.disc(100 + 55 * k, 300 + 180 * math.sin(k + stage), 30 + 5 * (k % 4), hsv((k / 12 + stage * 0.1) % 1, 0.6, 1.0))
        pic.text(270, 40, "STAGE %d" % stage, 8, (255, 255, 255, 255))
        pic.save(stage_path("BG", "st%d_pic.png" % stage))
        cover.save(stage_path("BG", "st%d_cover.png" % stage))


def tone(path, freq, ms, rate=22050, fall=True):
    count = rate * ms // 1000
    samples = bytearray()
    for i in range(count):
        envelope = (1 - i / count) if fall else 1.0
        value = int(9000 * envelope * math.sin(2 * math.pi * freq * i / rate * (1 + 0.3 * i / count)))
        samples += struct.pack("<h", value)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE")
        out.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        out.write(b"data" + struct.pack("<I", len(samples)) + bytes(samples))


def write_sounds():
    tone(os.path.join(SOUND, "kiri.wav"), 1400, 30)
    tone(os.path.join(SOUND, "kakomi.wav"), 520, 400)
    tone(os.path.join(SOUND, "butukari.wav"), 110, 250)
    for n in range(1, 17):
        tone(os.path.join(SOUND, "%02d.wav" % n), 300 + 60 * n, 200 + 20 * n)
    for stage in range(1, 4):
        for v in range(20):
            tone(stage_path("VOICE", "STAGE%d" % stage, "v%02d.wav" % v), 600 + 25 * v + 40 * stage, 300)


# The three rounds of the demo's stage sequence: stage and round number, the boss's strength, its
# kind, the enemies and the items. Each round keeps the player's start corner quiet for its first
# seconds (no enemy's way passes it, the boss rests 4.5 s and then moves up or down first) and has
# two freeze items there: a small first claim stops every enemy, the boss and its shots for
# 10.2 s. The three letters X, A, S lie below it, left of column 241; taking all three starts the
# bonus, whose 612 particles do 20 each: a round's whole share of the boss's strength. The rest of
# the field holds power, time, bomb and freeze items for the longer way of claiming the ground.
STAGES = {
    "demo_round1": (1, 1, "RESET", 0, "3,180,200,1\r\n3,360,150,1\r\n7,300,200,1,40\r\n",
                    "2,29,89\r\n2,29,105\r\n5,55,150\r\n6,120,205\r\n7,229,260\r\n1,200,110\r\n"
                    "1,330,250\r\n8,300,270\r\n2,320,110\r\n"),
    "demo_round2": (2, 2, "CONTINUE", 3, "4,200,200,2\r\n1,340,260,1\r\n2,300,280,1\r\n3,250,150,1\r\n",
                    "2,29,89\r\n2,29,105\r\n5,95,140\r\n6,229,180\r\n7,160,280\r\n1,180,230\r\n"
                    "1,350,120\r\n4,260,130\r\n8,300,240\r\n"),
    "demo_round3": (3, 3, "CONTINUE", 2, "1,350,270,1\r\n4,200,180,2\r\n3,250,200,2\r\n7,300,120,1,50\r\n"
                    "2,330,290,1\r\n",
                    "2,29,89\r\n2,29,105\r\n5,229,135\r\n6,100,240\r\n7,40,285\r\n1,160,150\r\n"
                    "1,260,270\r\n1,350,200\r\n9,200,100\r\n8,330,100\r\n2,220,220\r\n"),
}


def write_stage_files():
    for name, (stage, rnd, hp, boss, enemies, items) in STAGES.items():
        text = ("STAGE:\r\n%d\r\nROUND:\r\n%d\r\nTIME:\r\n180\r\nTEKISET:\r\n%s:ENDDATA\r\n"
                "ITEMSET:\r\n%s:ENDDATA\r\nBGSET:\r\nst%d_cover,st%d_pic\r\n"
                "NEXTSCP:\r\nzorbit_clear%d.scp\r\nGAMEOVERSCP:\r\nzorbit_over.scp\r\nBOSSHP:\r\n%s\r\n"
                "BOSSSET:\r\n%d\r\n") % (stage, rnd, enemies, items, stage, stage, rnd, hp, boss)
        os.makedirs(STAGE, exist_ok=True)
        with open(stage_path(name + ".conf"), "wb") as out:
            out.write(text.encode("ascii"))


if __name__ == "__main__":
    write_player_and_system()
    write_actors()
    write_hud()
    write_lettering()
    write_backgrounds()
    write_sounds()
    write_stage_files()

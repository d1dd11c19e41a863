"""The demo's pictures, drawn by code: the title screen and its entries, the timed-choice window, the
message window, its wait cursor and circled numbers, and the story's backgrounds."""
import math
import os
import random

from captions import caption, draw_caption
from raster import Canvas, mix, write_bmp4, write_words_png

W, H = 800, 600
INK = (250, 246, 232, 255)
SHADOW = (10, 14, 34, 200)


# ---- shared scenery ----

def sky(c, top, bottom, colours):
    """A vertical gradient through evenly spaced colours."""
    span = max(1, bottom - top - 1)

    def row(y):
        t = (y - top) / span * (len(colours) - 1)
        i = min(int(t), len(colours) - 2)
        return mix(colours[i], colours[i + 1], t - i) + (255,)
    c.rows(top, bottom, row)


def stars(c, seed, count, bottom, strength=255):
    rnd = random.Random(seed)
    for _ in range(count):
        x, y = rnd.randrange(W), rnd.randrange(bottom)
        a = int(strength * rnd.uniform(0.3, 1.0) * (1 - y / bottom))
        c.blend(x, y, (255, 255, 240, a))
        if rnd.random() < 0.15:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.blend(x + dx, y + dy, (255, 255, 240, a // 3))


def sea(c, top, deep, light, seed, glints=(255, 240, 200), glint_x=None):
    sky(c, top, H, [light, deep])
    rnd = random.Random(seed)
    for _ in range(260):
        y = rnd.randrange(top + 2, H)
        near = (y - top) / (H - top)
        length = int(8 + 60 * near * rnd.random())
        x = rnd.randrange(-20, W) if glint_x is None else int(glint_x + rnd.gauss(0, 30 + 120 * near))
        c.fill(x, y, x + length, y + 1 + int(2 * near), glints + (int(40 + 60 * rnd.random()),))


def cloud(c, x, y, w, colour):
    """Five overlapping puffs, merged first so that the overlaps do not show through."""
    size = int(w * 1.4)
    puffs = Canvas(size, size)
    for i in range(5):
        puffs.disc(size / 2 + w * (i - 2) / 5, size / 2 - (w / 8 if i in (1, 2, 3) else 0), w / 5, (255, 255, 255, 255))
    coverage = [[puffs.pixel(px, py)[3] for px in range(size)] for py in range(size)]
    c.mask(int(x - size / 2), int(y - size / 2), coverage, colour)


def lighthouse(c, x, base, height, lit):
    """A white tower with red bands on a cliff top at (x, base)."""
    half_bottom, half_top = height * 0.11, height * 0.07
    body = [(x - half_bottom, base), (x + half_bottom, base), (x + half_top, base - height), (x - half_top, base - height)]
    c.polygon(body, (236, 232, 224, 255))
    for k in range(3):
        t0, t1 = 0.15 + 0.25 * k, 0.27 + 0.25 * k
        hw0 = half_bottom + (half_top - half_bottom) * t0
        hw1 = half_bottom + (half_top - half_bottom) * t1
        c.polygon([(x - hw0, base - height * t0), (x + hw0, base - height * t0),
                   (x + hw1, base - height * t1), (x - hw1, base - height * t1)], (190, 60, 58, 255))
    c.fill(int(x - half_top - 4), int(base - height - 6), int(x + half_top + 5), int(base - height), (60, 60, 70, 255))
    lamp = (255, 236, 150, 255) if lit else (150, 170, 190, 255)
    c.fill(int(x - half_top + 2), int(base - height - 26), int(x + half_top - 1), int(base - height - 6), lamp)
    c.polygon([(x - half_top - 2, base - height - 26), (x + half_top + 2, base - height - 26), (x, base - height - 40)],
              (70, 60, 70, 255))
    if lit:
        c.disc(x, base - height - 16, 26, (255, 240, 170, 70))


def cliff(c, points, colour):
    c.polygon(points, colour)


# ---- the story's backgrounds ----

def sky_dawn():
    c = Canvas(W, H)
    sky(c, 0, H, [(18, 24, 66), (60, 62, 120), (170, 110, 130), (246, 176, 120)])
    stars(c, 1, 160, 330, 200)
    cloud(c, 180, 420, 260, (255, 200, 170, 90))
    cloud(c, 610, 330, 200, (255, 190, 180, 70))
    cloud(c, 420, 520, 320, (255, 214, 170, 80))
    return c


def cape_morning():
    c = Canvas(W, H)
    sky(c, 0, 250, [(246, 176, 120), (250, 204, 150), (252, 226, 180)])
    c.disc(300, 246, 46, (255, 244, 210, 255))
    c.disc(300, 246, 80, (255, 230, 170, 60))
    sea(c, 250, (24, 70, 110), (120, 150, 170), 2, (255, 236, 190), glint_x=300)
    cliff(c, [(520, 600), (560, 300), (640, 270), (800, 262), (800, 600)], (62, 70, 58, 255))
    cliff(c, [(560, 300), (640, 270), (800, 262), (800, 286), (650, 292)], (96, 120, 72, 255))
    lighthouse(c, 690, 276, 170, False)
    return c


def harbour():
    c = Canvas(W, H)
    sky(c, 0, 330, [(120, 170, 220), (190, 214, 232), (236, 232, 220)])
    cloud(c, 160, 90, 220, (255, 255, 255, 150))
    cloud(c, 600, 140, 180, (255, 255, 255, 120))
    sea(c, 330, (30, 80, 120), (110, 160, 190), 3, (255, 255, 240))
    c.polygon([(0, 600), (0, 380), (340, 330), (800, 300), (800, 600)], (150, 140, 120, 255))
    rnd = random.Random(4)
    x = 10
    while x < 790:
        w, h = rnd.randrange(50, 90), rnd.randrange(50, 110)
        ground = int(380 - 80 * x / 800)
        wall = rnd.choice([(232, 226, 210), (210, 200, 180), (196, 210, 214), (226, 214, 190)])
        roof = rnd.choice([(150, 70, 60), (70, 90, 120), (90, 90, 96), (120, 80, 60)])
        c.fill(x, ground - h, x + w, ground + 4, wall + (255,))
        c.polygon([(x - 6, ground - h), (x + w + 6, ground - h), (x + w // 2, ground - h - 28)], roof + (255,))
        for wx in range(x + 10, x + w - 14, 22):
            c.fill(wx, ground - h + 16, wx + 12, ground - h + 30, (80, 110, 140, 255))
        x += w + rnd.randrange(8, 24)
    c.fill(0, 470, 360, 486, (110, 80, 60, 255))
    for px in range(20, 360, 48):
        c.fill(px, 486, px + 8, 560, (80, 60, 46, 255))
    c.polygon([(150, 540), (290, 540), (270, 568), (170, 568)], (210, 90, 70, 255))
    c.fill(216, 480, 220, 540, (90, 70, 60, 255))
    c.polygon([(220, 484), (220, 532), (262, 532)], (240, 240, 230, 255))
    return c


def lamp_room():
    c = Canvas(W, H)
    sky(c, 0, H, [(70, 58, 52), (110, 90, 74), (60, 48, 42)])
    for i in range(4):
        l = 70 + 175 * i
        c.fill(l, 70, l + 150, 330, (200, 214, 226, 255))
        for y in range(74, 326):
            t = (y - 74) / 252
            col = mix((250, 200, 150), (120, 160, 190), t) if y < 220 else mix((60, 110, 150), (30, 70, 110), (y - 220) / 106)
            c.fill(l + 4, y, l + 146, y + 1, col + (255,))
        c.fill(l + 73, 70, l + 77, 330, (60, 50, 46, 255))
    c.fill(0, 330, W, 350, (90, 70, 58, 255))
    c.fill(0, 520, W, H, (80, 62, 50, 255))
    for x in range(0, W, 64):
        c.fill(x, 520, x + 2, H, (60, 46, 38, 255))
    # The bell, hanging from its beam.
    c.fill(0, 40, W, 64, (70, 52, 44, 255))
    c.fill(396, 64, 404, 150, (50, 40, 36, 255))
    bell = [(360, 170), (440, 170), (452, 250), (480, 330), (320, 330), (348, 250)]
    c.polygon(bell, (176, 128, 60, 255))
    c.disc(400, 176, 40, (176, 128, 60, 255))
    c.polygon([(372, 190), (386, 190), (372, 320), (350, 320)], (222, 176, 100, 255))
    c.fill(310, 326, 490, 338, (140, 98, 46, 255))
    c.disc(400, 346, 12, (110, 80, 40, 255))
    return c


def night_sea():
    c = Canvas(W, H)
    sky(c, 0, 300, [(6, 10, 30), (20, 30, 70), (44, 60, 100)])
    stars(c, 5, 420, 300)
    c.disc(600, 110, 36, (250, 246, 220, 255))
    c.disc(614, 100, 30, (20, 30, 70, 120))
    c.disc(600, 110, 90, (200, 210, 255, 30))
    sea(c, 300, (4, 10, 30), (24, 40, 80), 6, (230, 236, 255), glint_x=600)
    cliff(c, [(0, 600), (0, 250), (60, 240), (150, 300), (240, 330), (260, 600)], (14, 18, 30, 255))
    lighthouse(c, 70, 246, 150, True)
    c.polygon([(86, 216), (800, 150), (800, 250)], (255, 240, 180, 34))
    return c


def fog_sea():
    c = Canvas(W, H)
    sky(c, 0, 320, [(120, 130, 140), (170, 176, 180)])
    sea(c, 320, (60, 74, 86), (140, 150, 156), 7, (220, 226, 230))
    # A small boat far out, with its lamp.
    c.polygon([(430, 330), (510, 330), (496, 344), (444, 344)], (40, 40, 46, 255))
    c.fill(468, 290, 471, 330, (40, 40, 46, 255))
    c.disc(478, 312, 4, (255, 220, 140, 255))
    c.disc(478, 312, 24, (255, 220, 140, 60))
    rnd = random.Random(8)
    for _ in range(9):
        y = rnd.randrange(200, 560)
        c.fill(0, y, W, y + rnd.randrange(20, 60), (200, 204, 210, 60))
    return c


BACKGROUNDS = {
    "sky_dawn.png": sky_dawn, "cape_morning.png": cape_morning, "harbour.png": harbour,
    "lamp_room.png": lamp_room, "night_sea.png": night_sea, "fog_sea.png": fog_sea,
}


# ---- the title and its entries ----

TITLE_ENTRIES = ["はじめから", "つづきから", "ＣＧギャラリー", "おもいで", "ミュージック", "設定", "終了"]


def title_screen():
    c = Canvas(W, H)
    sky(c, 0, 330, [(16, 18, 52), (70, 50, 100), (210, 120, 110), (250, 180, 120)])
    stars(c, 9, 200, 200)
    sea(c, 330, (10, 24, 56), (80, 80, 120), 10, (255, 210, 160), glint_x=560)
    cliff(c, [(480, 600), (540, 360), (620, 320), (800, 310), (800, 600)], (20, 20, 36, 255))
    lighthouse(c, 680, 322, 200, True)
    c.polygon([(700, 110), (0, 10), (0, 120)], (255, 236, 170, 26))
    for y in range(190, 510):  # a darker band behind the entries, soft at every edge
        edge = min(1.0, (y - 190) / 30, (509 - y) / 30)
        for x in range(0, 300, 4):
            c.fill(x, y, x + 4, y + 1, (8, 10, 30, int(130 * edge * (1 - x / 300))))
    draw_caption(c, "岬の鐘", 84, INK, left=48, top=56, shadow=SHADOW)
    draw_caption(c, "みさきのかね　―　velune demo", 20, (240, 220, 200, 255), left=54, top=160, shadow=SHADOW)
    return c


def title_entry(text):
    c = Canvas(256, 48)
    m = caption(text, 24)
    top = (32 - len(m)) // 2
    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (2, 2)):
        c.mask(16 + dx, top + dy, m, SHADOW)
    c.mask(16, top, m, INK)
    for x in range(4, 240):
        c.fill(x, 35, x + 1, 37, (255, 255, 255, int(150 * (1 - x / 240))))
    return c


def blank():
    return Canvas(W, H, (0, 0, 0, 255))


def options_screen():
    """The options screen's background: a dim night sky, quiet under the frames and rows."""
    c = Canvas(W, H)
    sky(c, 0, H, [(10, 12, 34), (24, 26, 60), (46, 34, 70)])
    stars(c, 21, 160, H, 150)
    return c


def save_load_screen(title, colours, seed):
    """The save and load screens' backgrounds: a sky under the screen's name, with a lighter
    band where the five slot cells sit (144 to 519) so that their black captions read."""
    c = Canvas(W, H)
    sky(c, 0, H, colours)
    stars(c, seed, 90, 130, 170)
    c.fill(40, 136, 760, 528, (255, 255, 255, 70))
    draw_caption(c, title, 40, INK, left=56, top=48, shadow=SHADOW)
    return c


def battle_select():
    """The timed-choice window: the countdown sits at (138, 19) and the four entries at 48 + 32 i."""
    c = Canvas(704, 192)
    c.fill(0, 0, 704, 192, (150, 170, 230, 255))
    c.fill(2, 2, 702, 190, (20, 26, 60, 230))
    c.fill(16, 42, 688, 44, (150, 170, 230, 160))
    draw_caption(c, "のこり時間", 16, INK, left=34, top=19)
    c.fill(134, 17, 444, 37, (6, 8, 24, 255))
    for i in range(4):
        c.fill(16, 48 + 32 * i, 688, 49 + 32 * i, (150, 170, 230, 40))
    return c


# ---- the message window ----

PANEL_W, PANEL_H = 800, 128


def panel():
    c = Canvas(PANEL_W, PANEL_H)
    for y in range(PANEL_H):
        t = y / (PANEL_H - 1)
        c.fill(0, y, PANEL_W, y + 1, mix((30, 40, 90), (12, 16, 44), t) + (232,))
    for x in range(PANEL_W):
        edge = min(x, PANEL_W - 1 - x) / 120
        c.fill(x, 2, x + 1, 4, (190, 206, 250, int(255 * min(1.0, edge))))
        c.fill(x, 122, x + 1, 123, (190, 206, 250, int(120 * min(1.0, edge))))
    return c


def name_plate():
    c = Canvas(224, 48)
    c.polygon([(0, 48), (0, 6), (6, 0), (196, 0), (224, 28), (224, 48)], (190, 206, 250, 255))
    c.polygon([(2, 48), (2, 7), (7, 2), (195, 2), (222, 29), (222, 48)], (24, 32, 76, 240))
    return c


def textbox_pictures():
    """The panel split over two 256 x 256 pictures as the window cuts them, the name plate in bg2."""
    p = panel()
    bg1, bg2 = Canvas(256, 256), Canvas(256, 256)
    for x0, dst, dy in ((0, bg1, 0), (256, bg1, 128), (512, bg2, 0), (768, bg2, 128)):
        for y in range(PANEL_H):
            width = min(256, PANEL_W - x0)
            src = 4 * (y * PANEL_W + x0)
            o = 4 * ((y + dy) * 256)
            dst.px[o:o + 4 * width] = p.px[src:src + 4 * width]
    plate = name_plate()
    for y in range(48):
        o = 4 * ((128 + y) * 256 + 32)
        bg2.px[o:o + 4 * 224] = plate.px[4 * 224 * y:4 * 224 * (y + 1)]
    return bg1, bg2


def cursor_table():
    """Fourteen frames of the wait cursor, a bobbing triangle with a glint, in cells 26 to 39 (A4R4G4B4)."""
    words = [0] * (256 * 256)
    for f in range(14):
        cell = 26 + f
        ox, oy = 32 * (cell % 8), 32 * (cell // 8)
        frame = Canvas(32, 32)
        bob = 3 * math.sin(2 * math.pi * f / 14)
        frame.polygon([(10, 14 + bob), (22, 14 + bob), (16, 22 + bob)], (255, 240, 200, 255))
        frame.disc(16, 10 + bob, 2 + abs(math.cos(math.pi * f / 14)), (255, 255, 255, 200))
        for y in range(32):
            for x in range(32):
                r, g, b, a = frame.pixel(x, y)
                if a:
                    words[(oy + y) * 256 + ox + x] = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4
    return words


def circled_numbers():
    """The sixteen circled numbers, 32 x 32 each in a 4 x 4 grid, as levels 0..15; the window draws
    them 8 pixels higher than a font glyph, so the ring sits low in its cell."""
    levels = [[0] * 128 for _ in range(128)]
    for n in range(16):
        cell = Canvas(32, 32)
        cell.disc(12, 20, 11, (255, 255, 255, 255), inner=9.5)
        digits = caption(str(n + 1), 14 if n < 9 else 11)
        h, w = len(digits), len(digits[0])
        cell.mask(12 - w // 2, 20 - h // 2, digits, (255, 255, 255, 255))
        for y in range(32):
            for x in range(32):
                levels[32 * (n // 4) + y][32 * (n % 4) + x] = cell.pixel(x, y)[3] * 15 // 255
    return levels


def write_all(system_dir, bg_dir):
    def put(folder, name, canvas, alpha=True):
        os.makedirs(folder, exist_ok=True)
        canvas.write_png(os.path.join(folder, name), alpha)

    title_dir = os.path.join(system_dir, "SYSTEM", "TITLE")
    for i, text in enumerate(TITLE_ENTRIES):
        put(title_dir, "%d.png" % i, title_entry(text))
    put(title_dir, "title.png", title_screen(), alpha=False)
    put(os.path.join(system_dir, "SYSTEM"), "blank.png", blank(), alpha=False)
    put(os.path.join(system_dir, "CONFIG"), "OPTION.png", options_screen(), alpha=False)
    put(os.path.join(system_dir, "CONFIG"), "save.png",
        save_load_screen("セーブ", [(40, 20, 40), (120, 60, 70), (220, 150, 120)], 31), alpha=False)
    put(os.path.join(system_dir, "CONFIG"), "load.png",
        save_load_screen("ロード", [(10, 20, 50), (40, 70, 120), (120, 170, 210)], 32), alpha=False)
    put(os.path.join(system_dir, "SYSTEM"), "battle_select.png", battle_select())
    textbox = os.path.join(system_dir, "textbox")
    bg1, bg2 = textbox_pictures()
    put(textbox, "textbox_bg1.png", bg1)
    put(textbox, "textbox_bg2.png", bg2)
    write_words_png(os.path.join(textbox, "text_table1.png"), 256, 256, cursor_table())
    write_bmp4(os.path.join(textbox, "circled.bmp"), 128, 128, circled_numbers())
    for name, draw in BACKGROUNDS.items():
        put(os.path.join(bg_dir, "BG"), name, draw(), alpha=False)

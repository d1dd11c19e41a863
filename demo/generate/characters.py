"""The story's characters, drawn by code as 512 x 600 pictures with a transparent ground, as the
character slots show them: Shiori (the lighthouse keeper's granddaughter) in five poses, old Gen
(her grandfather, come back in the fog) in two, and Tomori, the lamp's flame, in the four frames
of its flicker."""
import math
import os

from raster import Canvas

W, H = 512, 600
CX = 256  # every figure stands in the middle of its picture

SKIN = (252, 226, 206, 255)
SKIN_SHADE = (236, 200, 178, 255)
INK = (40, 34, 50, 255)
WHITE = (255, 255, 255, 255)


def ellipse(c, cx, cy, rx, ry, colour, steps=40):
    c.polygon([(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
               for i in range(steps)], colour)


def arc(c, cx, cy, rx, ry, start, end, width, colour, steps=16):
    """A thick curved stroke along part of an ellipse (angles in degrees, 0 to the right, 90 down)."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        outer.append((cx + (rx + width / 2) * math.cos(a), cy + (ry + width / 2) * math.sin(a)))
        inner.append((cx + (rx - width / 2) * math.cos(a), cy + (ry - width / 2) * math.sin(a)))
    c.polygon(outer + inner[::-1], colour)


def torso(c, cloth, trim):
    c.polygon([(CX - 36, 330), (CX + 36, 330), (CX + 40, 410), (CX - 40, 410)], SKIN_SHADE)
    c.polygon([(CX - 150, 600), (CX - 140, 450), (CX - 100, 405), (CX - 30, 392), (CX + 30, 392),
               (CX + 100, 405), (CX + 140, 450), (CX + 150, 600)], cloth)
    c.polygon([(CX - 34, 394), (CX + 34, 394), (CX, 446)], SKIN_SHADE)
    c.polygon([(CX - 44, 392), (CX - 30, 392), (CX, 448), (CX - 6, 462)], trim)
    c.polygon([(CX + 44, 392), (CX + 30, 392), (CX, 448), (CX + 6, 462)], trim)


def eyes(c, y, kind, colour):
    for side in (-1, 1):
        x = CX + 36 * side
        if kind == "closed":
            arc(c, x, y + 4, 14, 8, 200, 340, 4, INK)
            continue
        tall = 20 if kind == "wide" else 16
        ellipse(c, x, y, 12, tall, WHITE)
        ellipse(c, x, y + 2, 9, tall - 4, colour)
        ellipse(c, x, y + 4, 5, tall - 9, INK)
        c.disc(x - 4, y - 5, 3, WHITE)
        arc(c, x, y, 14, tall + 1, 200, 340, 4, INK)


def brows(c, y, kind, colour):
    for side in (-1, 1):
        x = CX + 36 * side
        lift = 8 if kind == "worry" else 0
        raised = 8 if kind == "wide" else 0
        inner, outer = x - 14 * side, x + 14 * side
        c.polygon([(inner, y - lift - raised), (outer, y - raised), (outer, y + 4 - raised),
                   (inner, y + 4 - lift - raised)], colour)


def mouth(c, y, kind):
    if kind == "smile":
        arc(c, CX, y - 8, 16, 10, 20, 160, 4, (170, 70, 70, 255))
    elif kind == "open":
        ellipse(c, CX, y, 10, 12, (150, 54, 60, 255))
        ellipse(c, CX, y + 5, 6, 5, (230, 120, 120, 255))
    elif kind == "worry":
        arc(c, CX, y + 8, 12, 6, 200, 340, 3, (170, 70, 70, 255))
    else:
        c.polygon([(CX - 9, y), (CX + 9, y), (CX + 7, y + 3), (CX - 7, y + 3)], (170, 70, 70, 255))


def face(c, hair, iris, expression):
    ellipse(c, CX, 250, 86, 96, SKIN)
    kinds = {"normal": ("open", "plain", "plain"), "smile": ("closed", "plain", "smile"),
             "worry": ("open", "worry", "worry"), "surprise": ("wide", "wide", "open")}
    eye, brow, lips = kinds[expression]
    eyes(c, 262, eye, iris)
    brows(c, 226, brow, hair)
    mouth(c, 312, lips)
    for side in (-1, 1):
        c.disc(CX + 52 * side, 292, 14, (255, 150, 150, 70))


# ---- Shiori ----

SHIORI_HAIR = (44, 50, 92, 255)
SHIORI_HAIR_LIGHT = (74, 84, 140, 255)


def shiori(pose):
    c = Canvas(W, H)
    c.polygon([(CX - 100, 220), (CX - 118, 470), (CX - 60, 500), (CX + 60, 500), (CX + 118, 470), (CX + 100, 220)],
              SHIORI_HAIR)
    torso(c, (236, 236, 244, 255), (40, 70, 140, 255))
    c.polygon([(CX - 150, 600), (CX - 140, 520), (CX + 140, 520), (CX + 150, 600)], (40, 70, 140, 255))
    if pose == "back":
        ellipse(c, CX, 240, 98, 108, SHIORI_HAIR)
        c.polygon([(CX - 98, 240), (CX - 110, 480), (CX + 110, 480), (CX + 98, 240)], SHIORI_HAIR)
        for k in range(-2, 3):
            c.polygon([(CX + 30 * k - 4, 170), (CX + 30 * k + 4, 170), (CX + 36 * k + 6, 470), (CX + 36 * k - 2, 470)],
                      SHIORI_HAIR_LIGHT)
        c.fill(CX - 50, 300, CX + 50, 316, (220, 70, 70, 255))  # her ribbon, seen from behind
        return c
    face(c, SHIORI_HAIR, (70, 110, 170, 255), pose)
    # The fringe and the side locks over the face.
    c.polygon([(CX - 96, 250), (CX - 92, 180), (CX - 50, 148), (CX + 10, 140), (CX + 70, 152), (CX + 98, 200),
               (CX + 98, 250), (CX + 70, 206), (CX + 40, 226), (CX + 22, 196), (CX - 10, 222), (CX - 30, 196),
               (CX - 64, 224)], SHIORI_HAIR)
    arc(c, CX - 10, 200, 70, 48, 200, 260, 6, SHIORI_HAIR_LIGHT)
    for side in (-1, 1):
        c.polygon([(CX + 92 * side, 210), (CX + 104 * side, 220), (CX + 100 * side, 380), (CX + 80 * side, 360)],
                  SHIORI_HAIR)
    c.polygon([(CX + 70, 150), (CX + 108, 128), (CX + 104, 170)], (220, 70, 70, 255))  # the ribbon
    c.polygon([(CX + 70, 150), (CX + 40, 118), (CX + 52, 162)], (220, 70, 70, 255))
    return c


# ---- Gen ----

def gen(pose):
    c = Canvas(W, H)
    coat = (226, 190, 70, 255)
    torso(c, coat, (170, 130, 40, 255))
    c.polygon([(CX - 150, 600), (CX - 140, 450), (CX - 100, 405), (CX - 60, 400), (CX - 70, 600)], (200, 164, 56, 255))
    face(c, (230, 230, 226, 255), (60, 60, 70, 255), "smile" if pose == "smile" else "normal")
    # A white beard round the chin and a headband over a bald head.
    c.polygon([(CX - 80, 280), (CX - 60, 350), (CX - 20, 380), (CX, 392), (CX + 20, 380), (CX + 60, 350),
               (CX + 80, 280), (CX + 50, 318), (CX + 20, 300), (CX - 20, 300), (CX - 50, 318)], (238, 238, 234, 255))
    mouth(c, 322, "smile" if pose == "smile" else "plain")
    c.polygon([(CX - 90, 196), (CX + 90, 196), (CX + 92, 220), (CX - 92, 220)], (40, 60, 110, 255))
    c.polygon([(CX + 80, 200), (CX + 120, 178), (CX + 124, 196), (CX + 86, 214)], (40, 60, 110, 255))
    for side in (-1, 1):
        ellipse(c, CX + 84 * side, 240, 12, 30, (238, 238, 234, 255))
    return c


# ---- Tomori ----

def tomori(frame):
    """The flame sways a little each frame; its glow breathes with it."""
    c = Canvas(W, H)
    sway = (0, 10, 0, -10)[frame]
    glow = (0.9, 1.0, 0.85, 1.05)[frame]
    cy = 400
    c.disc(CX, cy, 120 * glow, (255, 210, 120, 40))
    c.disc(CX, cy, 80 * glow, (255, 220, 140, 70))
    outline = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        r = 60 * (1 - 0.55 * max(0.0, -math.sin(a)))
        y = cy + 50 * math.sin(a) if math.sin(a) > 0 else cy + 110 * math.sin(a)
        x = CX + r * math.cos(a) + sway * max(0.0, -math.sin(a)) ** 2
        outline.append((x, y))
    c.polygon(outline, (255, 150, 60, 255))
    c.polygon([(x * 0.7 + CX * 0.3, y * 0.75 + (cy + 20) * 0.25) for x, y in outline], (255, 214, 110, 255))
    blink = frame == 2
    for side in (-1, 1):
        if blink:
            c.fill(CX + 20 * side - 7, cy + 4, CX + 20 * side + 7, cy + 8, INK)
        else:
            ellipse(c, CX + 20 * side, cy + 6, 6, 9, INK)
            c.disc(CX + 20 * side - 2, cy + 2, 2, WHITE)
    arc(c, CX, cy + 18, 10, 6, 20, 160, 3, INK)
    return c


PICTURES = {
    "shiori_normal.png": lambda: shiori("normal"), "shiori_smile.png": lambda: shiori("smile"),
    "shiori_worry.png": lambda: shiori("worry"), "shiori_surprise.png": lambda: shiori("surprise"),
    "shiori_back.png": lambda: shiori("back"),
    "gen_normal.png": lambda: gen("normal"), "gen_smile.png": lambda: gen("smile"),
}
PICTURES.update({"tomori_%d.png" % f: (lambda f=f: tomori(f)) for f in range(4)})


def write_all(chr_dir):
    folder = os.path.join(chr_dir, "CHR")
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().write_png(os.path.join(folder, name))

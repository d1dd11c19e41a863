"""A small RGBA canvas in pure Python and the file writers the demo needs (PNG, 4-bit BMP)."""
import math
import struct
import zlib


class Canvas:
    """Pixels as one bytearray of RGBA rows; every drawing call blends with straight alpha."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = bytearray(bytes(colour) * (width * height))

    def fill(self, l, t, r, b, colour):
        l, t, r, b = max(0, l), max(0, t), min(self.width, r), min(self.height, b)
        if l >= r or t >= b:
            return
        if colour[3] == 255:
            run = bytes(colour) * (r - l)
            for y in range(t, b):
                o = 4 * (y * self.width + l)
                self.px[o:o + len(run)] = run
            return
        for y in range(t, b):
            for x in range(l, r):
                self.blend(x, y, colour)

    def blend(self, x, y, colour, cover=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = colour[3] / 255 * cover
        if a <= 0:
            return
        o = 4 * (y * self.width + x)
        p = self.px
        da = p[o + 3] / 255
        out = a + da * (1 - a)
        if out <= 0:
            return
        for i in range(3):
            p[o + i] = int((colour[i] * a + p[o + i] * da * (1 - a)) / out + 0.5)
        p[o + 3] = int(out * 255 + 0.5)

    def rows(self, t, b, colour_of_row):
        """Fills whole rows with the colour a function gives for each row (gradients)."""
        for y in range(max(0, t), min(self.height, b)):
            c = colour_of_row(y)
            o = 4 * y * self.width
            self.px[o:o + 4 * self.width] = bytes(c) * self.width

    def disc(self, cx, cy, radius, colour, inner=0.0):
        """A soft-edged disc, or a ring when inner is above 0."""
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = min(1.0, radius - d + 0.5, d - inner + 0.5 if inner > 0 else 1.0)
                if cover > 0:
                    self.blend(x, y, colour, cover)

    def polygon(self, points, colour):
        """A filled polygon, sampled at pixel centres (even-odd rule)."""
        top = max(0, int(min(p[1] for p in points)))
        bottom = min(self.height, int(max(p[1] for p in points)) + 1)
        for y in range(top, bottom):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                self.fill(int(a + 0.5), y, int(b + 0.5), y + 1, colour)

    def mask(self, left, top, mask, colour):
        """Blends a grey coverage mask (rows of 0..255) in one colour."""
        for j, row in enumerate(mask):
            for i, v in enumerate(row):
                if v:
                    self.blend(left + i, top + j, colour, v / 255)

    def paste(self, left, top, other):
        for y in range(other.height):
            for x in range(other.width):
                o = 4 * (y * other.width + x)
                c = other.px[o:o + 4]
                if c[3]:
                    self.blend(left + x, top + y, tuple(c))

    def pixel(self, x, y):
        o = 4 * (y * self.width + x)
        return tuple(self.px[o:o + 4])

    def write_png(self, path, alpha=True):
        stride = 4 * self.width
        if alpha:
            raw = b"".join(b"\x00" + self.px[y * stride:(y + 1) * stride] for y in range(self.height))
        else:
            rgb = bytearray()
            for y in range(self.height):
                row = self.px[y * stride:(y + 1) * stride]
                out = bytearray(3 * self.width)
                for i in range(3):
                    out[i::3] = row[i::4]
                rgb += b"\x00" + out
            raw = bytes(rgb)
        write_png(path, self.width, self.height, 6 if alpha else 2, 8, raw)


def write_png(path, width, height, colour_type, depth, raw):
    """raw: the filtered rows (a filter byte 0 before each)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def write_words_png(path, width, height, words):
    """16-bit grey PNG whose samples, read back as little-endian words, are the given words."""
    raw = bytearray()
    for y in range(height):
        raw += b"\x00"
        for w in words[y * width:(y + 1) * width]:
            raw += bytes((w & 0xFF, w >> 8))
    write_png(path, width, height, 0, 16, bytes(raw))


def write_bmp4(path, width, height, levels):
    """4-bit BMP with a grey ramp palette; levels: rows top first, values 0..15."""
    row_bytes = (width // 2 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray(row_bytes)
        for x in range(0, width, 2):
            row[x // 2] = levels[y][x] << 4 | levels[y][x + 1]
        pixels += row
    palette = b"".join(bytes((17 * i, 17 * i, 17 * i, 0)) for i in range(16))
    offset = 14 + 40 + len(palette)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0))
        f.write(palette + pixels)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(len(a)))

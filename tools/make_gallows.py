#!/usr/bin/env python3
"""Draws the eleven gallows pictures into assets/ as 24-bit RGB PNG files.

Usage: make_gallows.py [--out DIR] [--check] [--preview DIR]

  --out DIR      where to write the pictures (default: assets/ beside tools/)
  --check        write nothing; exit 1 if any picture in --out holds other pixels
                 than this script draws
  --preview DIR  also write 4x enlarged copies there, for looking at

Standard library only; the output is the same bytes on every run.
"""

import argparse
import os
import struct
import sys
import zlib

WIDTH = 150
HEIGHT = 200

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (255, 0, 0)

# The figure hangs this much lower in the last stage.
DROP = 41

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def ratio(num, den):
    """num / den rounded to the nearest integer, halves upward (no banker's rounding)."""
    return (2 * num + den) // (2 * den)


def lerp(a, b, t, steps):
    """The point t of steps along a..b, rounded."""
    return a + ratio((b - a) * t, steps)


class Canvas:
    def __init__(self):
        self.pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]

    def copy(self):
        other = Canvas()
        other.pixels = [row[:] for row in self.pixels]
        return other

    def put(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.pixels[y][x] = colour

    def span(self, y, x0, x1, colour=BLACK):
        for x in range(x0, x1 + 1):
            self.put(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour=BLACK):
        for y in range(y0, y1 + 1):
            self.span(y, x0, x1, colour)

    def colspan(self, x, y0, y1, colour=BLACK):
        for y in range(y0, y1 + 1):
            self.put(x, y, colour)

    def png(self):
        return encode_png(self.pixels)

    def enlarged_png(self, scale):
        rows = []
        for row in self.pixels:
            wide = [pixel for pixel in row for _ in range(scale)]
            rows.extend(wide for _ in range(scale))
        return encode_png(rows)


def scanlines(rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw.extend(pixel)
    return bytes(raw)


def ihdr(rows):
    return struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)


def encode_png(rows):
    """Rows of (r, g, b) as a PNG of colour type 2, 8 bits a channel."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (PNG_SIGNATURE + chunk(b"IHDR", ihdr(rows))
            + chunk(b"IDAT", zlib.compress(scanlines(rows), 9)) + chunk(b"IEND", b""))


def same_picture(data, rows):
    """Whether the PNG bytes hold exactly these rows, however they were compressed."""
    if not data.startswith(PNG_SIGNATURE):
        return False
    chunks = []
    at = len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    kinds = [kind for kind, _ in chunks]
    if kinds[:1] != [b"IHDR"] or kinds[-1:] != [b"IEND"] or chunks[0][1] != ihdr(rows):
        return False
    if set(kinds) - {b"IHDR", b"IDAT", b"IEND"}:
        return False
    try:
        pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    except zlib.error:
        return False
    return pixels == scanlines(rows)


# --- the parts -------------------------------------------------------------

def floor_bar(c):
    c.rect(0, 189, 149, 194)


def gallows(c):
    c.rect(5, 5, 10, 188)  # post
    c.rect(5, 5, 82, 10)  # beam
    # Brace at 45 degrees: 8 pixels along each row, from the beam's underside
    # (x 27-34 at y 11) down to where it sinks into the post.
    for y in range(11, 35):
        d = y - 11
        c.span(y, max(11, 27 - d), 34 - d)
    c.rect(77, 11, 82, 18)  # rope end


def ring(c):
    """The head: a ring whose outer circle is 48 across, on x 54-101, y 35-82."""
    for y in range(35, 83):
        for x in range(54, 102):
            ox, oy = 2 * x - 155, 2 * y - 117  # doubled offsets from the centre (77.5, 58.5)
            d2 = ox * ox + oy * oy
            if 4 * 18 * 18 <= d2 < 4 * 24 * 24:
                c.put(x, y, BLACK)


def body(c, dy=0):
    c.rect(75, 83 + dy, 80, 137 + dy)


def left_arm(c, dy=0):
    # From the body (y 90-96 at x 74) out to the hand (y 99-104 at x 45).
    for x in range(45, 75):
        t = 74 - x
        c.colspan(x, lerp(90, 99, t, 29) + dy, lerp(96, 104, t, 29) + dy)


def right_arm(c, dy=0):
    # From the body (y 91-96 at x 81) out to the hand (y 98-103 at x 110).
    for x in range(81, 111):
        t = x - 81
        c.colspan(x, lerp(91, 98, t, 29) + dy, lerp(96, 103, t, 29) + dy)


def left_leg(c, dy=0):
    # Left edge 72 at y 139, 52 at y 175, 74 where it leaves the body at y 134.
    for y in range(134, 178):
        left = 52 + (175 - y) * 20 // 36
        c.span(y + dy, left, left + 5)


def right_leg(c, dy=0):
    # Span 78-82 at y 139 widening to 98-104 at y 175; it leaves the body at x 81, y 137.
    for y in range(137, 178):
        c.span(y + dy, lerp(78, 98, y - 139, 36), lerp(82, 104, y - 139, 36))


def left_foot(c):
    c.rect(37, 176, 55, 181)


def right_foot(c):
    c.rect(99, 174, 116, 179)


# --- the last stage ----------------------------------------------------------

def open_floor(c):
    for y in range(189, 195):
        t = y - 189
        cut_left = lerp(24, 28, t, 5)
        cut_right = lerp(127, 121, t, 5)
        c.span(y, 0, cut_left - 1)
        c.span(y, cut_right + 1, 149)
    # The two leaves of the trapdoor, hanging from the cut edges.
    for y in range(195, 200):
        t = y - 195
        c.span(y, lerp(20, 25, t, 4), lerp(28, 31, t, 4))
        c.span(y, lerp(121, 119, t, 4), lerp(129, 124, t, 4))


def red_rope(c):
    # Straight down from the rope end, stepping one pixel left on the way;
    # the right edge steps first, so a few rows are 5 wide.
    for y in range(19, 76):
        left = 77 if y < 44 else 76
        right = 82 if y < 36 else 81
        c.span(y, left, right, RED)


def heavy_ring(c):
    """The head of the hanged figure, 41 rows lower and drawn heavier."""
    for y in range(35 + DROP, 83 + DROP):
        for x in range(54, 102):
            ox, oy = 2 * x - 155, 2 * y - 117 - 2 * DROP
            if ox * ox + oy * oy >= 4 * 24 * 24:
                continue
            # A smaller hole nudged one pixel left makes the right side heaviest;
            # the crown stays solid down to y 83.
            hx = ox + 2
            if y < 84 or hx * hx + oy * oy >= 4 * 17 * 17:
                c.put(x, y, BLACK)


def noose(c):
    c.span(84, 73, 80, RED)
    # Two strands open out from the knot at the crown, run down inside the ring,
    # and come together again at the chin.
    for y in range(85, 123):
        if y < 98:
            left = lerp(72, 63, y - 85, 13)
            right = lerp(81, 93, y - 85, 13)
        elif y <= 108:
            left, right = 63, 93
        else:
            left = lerp(63, 70, y - 108, 14)
            right = lerp(93, 86, y - 108, 14)
        c.span(y, left, left + 5, RED)
        c.span(y, right - 6, right, RED)
    # The band round the neck, over the chin and the top of the body.
    band = {123: (66, 90), 124: (64, 92), 125: (65, 91), 126: (66, 90), 127: (68, 88),
            128: (69, 87), 129: (71, 85)}
    for y, (x0, x1) in band.items():
        c.span(y, x0, x1, RED)


def hanged():
    c = Canvas()
    open_floor(c)
    gallows(c)
    red_rope(c)
    heavy_ring(c)
    body(c, DROP)
    left_arm(c, DROP)
    right_arm(c, DROP)
    left_leg(c, DROP)
    right_leg(c, DROP)
    noose(c)
    return c


def pictures():
    base = Canvas()
    floor_bar(base)
    result = [("Image4", base)]
    stages = [gallows, ring, body, left_arm, right_arm, left_leg, right_leg, left_foot,
              right_foot]
    current = base
    for k, add in enumerate(stages, start=1):
        current = current.copy()
        add(current)
        result.append(("man%d" % k, current))
    result.append(("man10", hanged()))
    return result


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Draws the gallows pictures.")
    parser.add_argument("--out", default=os.path.join(here, "..", "assets"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview")
    args = parser.parse_args()

    stale = []
    for name, canvas in pictures():
        path = os.path.join(args.out, name + ".png")
        data = canvas.png()
        if args.check:
            try:
                with open(path, "rb") as f:
                    if not same_picture(f.read(), canvas.pixels):
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            with open(os.path.join(args.preview, name + "x4.png"), "wb") as f:
                f.write(canvas.enlarged_png(4))
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

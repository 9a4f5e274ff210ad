#!/usr/bin/env python3
"""Draws the eleven gallows pictures into assets/ as 24-bit RGB PNG files.

Usage: make_gallows.py [--out DIR] [--check] [--preview DIR]

  --out DIR      where to write the pictures (default: assets/ beside tools/)
  --check        write nothing; exit 1 if any picture in --out holds other pixels
                 than this script draws
  --preview DIR  also write 4x enlarged copies there, for looking at

Before it writes or checks anything, it checks its drawing against LANDMARKS, rectangles
measured on the pictures as they are meant to look.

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


# --- what the pictures must show ---------------------------------------------
# Rectangles of one ink throughout, both ends included, in pictures first to last (0 is Image4,
# k is man<k>, 10 the hanging). Measured on the pictures as they are meant to look, apart from
# the drawing above, so that a change to the drawing that moves a line shows here.

NOT_RED = "not red"

LANDMARKS = [
    # The floor, and the white margin below it.
    ("floor_bar", 0, 9, (0, 189, 149, 194), BLACK),
    ("below_floor", 0, 9, (0, 195, 149, 199), WHITE),
    ("above_floor", 0, 0, (0, 0, 149, 188), WHITE),
    ("just_above_floor", 1, 9, (11, 182, 149, 188), WHITE),

    # Post, beam, brace and rope end.
    ("left_of_post", 1, 10, (0, 0, 4, 188), WHITE),
    ("above_beam", 1, 10, (0, 0, 149, 4), WHITE),
    ("post", 1, 10, (5, 5, 10, 188), BLACK),
    ("beam", 1, 10, (5, 5, 82, 10), BLACK),
    ("past_beam_end", 1, 10, (83, 5, 149, 10), WHITE),
    ("brace_under_beam", 1, 10, (27, 11, 34, 11), BLACK),
    ("under_beam_left_of_brace", 1, 10, (11, 11, 26, 11), WHITE),
    ("under_beam_right_of_brace", 1, 10, (35, 11, 76, 11), WHITE),
    ("brace_at_post", 1, 10, (11, 27, 11, 34), BLACK),
    ("post_side_above_brace", 1, 10, (11, 12, 11, 26), WHITE),
    ("post_side_below_brace", 1, 10, (11, 35, 11, 188), WHITE),
    ("rope_end", 1, 10, (77, 11, 82, 18), BLACK),
    ("left_of_rope_end", 1, 10, (76, 11, 76, 18), WHITE),
    ("right_of_rope_end", 1, 10, (83, 11, 83, 18), WHITE),
    ("empty_under_rope", 1, 1, (35, 19, 149, 188), WHITE),
    ("empty_right_of_post", 1, 1, (12, 35, 149, 188), WHITE),

    # The head hangs free of the rope.
    ("rows_between_rope_and_head", 2, 9, (35, 19, 149, 34), WHITE),
    ("head_left_side", 2, 9, (54, 58, 58, 59), BLACK),
    ("head_right_side", 2, 9, (97, 58, 101, 59), BLACK),
    ("head_top", 2, 9, (77, 35, 78, 39), BLACK),
    ("head_bottom", 2, 9, (77, 78, 78, 82), BLACK),
    ("left_of_head", 2, 9, (53, 35, 53, 82), WHITE),
    ("right_of_head", 2, 9, (102, 35, 102, 82), WHITE),
    ("head_hole_across", 2, 9, (61, 58, 94, 59), WHITE),
    ("head_hole_down", 2, 9, (77, 42, 78, 75), WHITE),
    ("under_head", 2, 2, (54, 83, 101, 83), WHITE),
    ("under_head_left_of_neck", 3, 9, (54, 83, 74, 83), WHITE),
    ("under_head_right_of_neck", 3, 9, (81, 83, 101, 83), WHITE),

    # Body.
    ("body", 3, 9, (75, 83, 80, 137), BLACK),
    ("left_of_neck", 3, 9, (74, 83, 74, 89), WHITE),
    ("right_of_neck", 3, 9, (81, 83, 81, 90), WHITE),
    ("left_of_body_between_arm_and_leg", 3, 9, (74, 97, 74, 133), WHITE),
    ("right_of_body_between_arm_and_leg", 3, 9, (81, 97, 81, 136), WHITE),
    ("below_body", 3, 5, (60, 138, 95, 188), WHITE),

    # Arms.
    ("no_left_arm", 1, 3, (40, 84, 74, 133), WHITE),
    ("left_arm_at_body", 4, 9, (74, 90, 74, 96), BLACK),
    ("left_hand", 4, 9, (45, 99, 45, 104), BLACK),
    ("above_left_hand", 4, 9, (45, 90, 45, 98), WHITE),
    ("below_left_hand", 4, 9, (45, 105, 45, 110), WHITE),
    ("past_left_hand", 4, 9, (40, 90, 44, 110), WHITE),
    ("no_right_arm", 1, 4, (81, 84, 115, 136), WHITE),
    ("right_arm_at_body", 5, 9, (81, 91, 81, 96), BLACK),
    ("right_hand", 5, 9, (110, 98, 110, 103), BLACK),
    ("above_right_hand", 5, 9, (110, 90, 110, 97), WHITE),
    ("below_right_hand", 5, 9, (110, 104, 110, 110), WHITE),
    ("past_right_hand", 5, 9, (111, 90, 115, 110), WHITE),

    # Legs.
    ("no_left_leg", 1, 5, (40, 138, 74, 188), WHITE),
    ("left_leg_leaves_body", 6, 9, (74, 134, 74, 134), BLACK),
    ("left_leg_start_outside", 6, 9, (73, 134, 73, 134), WHITE),
    ("left_leg_at_139", 6, 9, (72, 139, 77, 139), BLACK),
    ("left_of_left_leg_at_139", 6, 9, (71, 139, 71, 139), WHITE),
    ("left_leg_at_175", 6, 9, (52, 175, 57, 175), BLACK),
    ("left_of_left_leg_at_175", 6, 9, (51, 175, 51, 175), WHITE),
    ("right_of_left_leg_at_175", 6, 9, (58, 175, 58, 175), WHITE),
    ("left_leg_ends_at_177", 6, 7, (40, 178, 60, 188), WHITE),
    ("no_right_leg", 1, 6, (81, 138, 115, 188), WHITE),
    ("right_leg_leaves_body", 7, 9, (81, 137, 81, 137), BLACK),
    ("right_leg_start_outside", 7, 9, (82, 137, 82, 138), WHITE),
    ("right_leg_at_139", 7, 9, (78, 139, 82, 139), BLACK),
    ("right_of_right_leg_at_139", 7, 9, (83, 139, 83, 139), WHITE),
    ("right_leg_at_175", 7, 9, (98, 175, 104, 175), BLACK),
    ("left_of_right_leg_at_175", 7, 9, (97, 175, 97, 175), WHITE),
    ("right_of_right_leg_at_175", 7, 8, (105, 175, 105, 175), WHITE),
    ("right_leg_ends_at_177", 7, 8, (95, 178, 115, 188), WHITE),

    # Feet.
    ("no_left_foot", 1, 7, (37, 176, 49, 181), WHITE),
    ("left_foot", 8, 9, (37, 176, 55, 181), BLACK),
    ("past_left_foot", 8, 9, (36, 176, 36, 181), WHITE),
    ("above_left_foot", 8, 9, (37, 175, 50, 175), WHITE),
    ("below_left_foot", 8, 9, (37, 182, 55, 188), WHITE),
    ("no_right_foot", 1, 8, (106, 174, 116, 179), WHITE),
    ("right_foot", 9, 9, (99, 174, 116, 179), BLACK),
    ("past_right_foot", 9, 9, (117, 174, 117, 179), WHITE),
    ("above_right_foot", 9, 9, (104, 173, 116, 173), WHITE),
    ("below_right_foot", 9, 9, (99, 180, 116, 188), WHITE),

    # The hanging: red rope, heavier head lower down, noose.
    ("red_rope_top", 10, 10, (77, 19, 82, 19), RED),
    ("red_rope_core", 10, 10, (77, 19, 81, 75), RED),
    ("red_rope_shifted", 10, 10, (76, 51, 81, 75), RED),
    ("left_of_red_rope_top", 10, 10, (76, 19, 76, 19), WHITE),
    ("left_of_red_rope", 10, 10, (75, 19, 75, 75), WHITE),
    ("right_of_red_rope", 10, 10, (83, 19, 83, 75), WHITE),
    ("right_of_shifted_red_rope", 10, 10, (82, 51, 82, 75), WHITE),
    ("no_red_above_rope", 10, 10, (0, 0, 149, 18), NOT_RED),
    ("hanged_head_crown", 10, 10, (73, 76, 82, 76), BLACK),
    ("hanged_head_solid_top", 10, 10, (66, 79, 89, 83), BLACK),
    ("hanged_head_left_side", 10, 10, (54, 99, 59, 100), BLACK),
    ("hanged_head_right_side_heavier", 10, 10, (94, 99, 101, 100), BLACK),
    ("left_of_hanged_head", 10, 10, (53, 76, 53, 123), WHITE),
    ("right_of_hanged_head", 10, 10, (102, 76, 102, 123), WHITE),
    ("face_inside_noose", 10, 10, (70, 98, 85, 108), WHITE),
    ("noose_knot", 10, 10, (73, 84, 80, 84), RED),
    ("left_of_noose_knot", 10, 10, (72, 84, 72, 84), NOT_RED),
    ("right_of_noose_knot", 10, 10, (81, 84, 81, 84), NOT_RED),
    ("noose_left_strand", 10, 10, (63, 98, 68, 108), RED),
    ("outside_left_strand", 10, 10, (62, 98, 62, 108), NOT_RED),
    ("inside_left_strand", 10, 10, (69, 98, 69, 108), NOT_RED),
    ("noose_right_strand", 10, 10, (87, 98, 93, 108), RED),
    ("inside_right_strand", 10, 10, (86, 98, 86, 108), NOT_RED),
    ("outside_right_strand", 10, 10, (94, 98, 94, 108), NOT_RED),
    ("neck_band_over_chin_and_body", 10, 10, (75, 123, 80, 129), RED),
    ("neck_band_widest", 10, 10, (64, 124, 92, 124), RED),
    ("left_of_neck_band_widest", 10, 10, (63, 124, 63, 124), NOT_RED),
    ("right_of_neck_band_widest", 10, 10, (93, 124, 93, 124), NOT_RED),
    ("neck_band_bottom", 10, 10, (71, 129, 85, 129), RED),
    ("left_of_neck_band_bottom", 10, 10, (70, 129, 70, 129), NOT_RED),
    ("right_of_neck_band_bottom", 10, 10, (86, 129, 86, 129), NOT_RED),
    ("no_red_below_neck_band", 10, 10, (0, 130, 149, 199), NOT_RED),

    # The hanged figure below the neck.
    ("hanged_body", 10, 10, (75, 130, 80, 178), BLACK),
    ("above_hanged_arms", 10, 10, (40, 130, 74, 130), WHITE),
    ("hanged_left_arm_at_body", 10, 10, (74, 131, 74, 137), BLACK),
    ("hanged_left_hand", 10, 10, (45, 140, 45, 145), BLACK),
    ("hanged_right_arm_at_body", 10, 10, (81, 132, 81, 137), BLACK),
    ("hanged_right_hand", 10, 10, (110, 139, 110, 144), BLACK),
    ("below_hanged_left_arm", 10, 10, (40, 146, 74, 174), WHITE),
    ("below_hanged_right_arm", 10, 10, (81, 145, 115, 177), WHITE),
    ("hanged_left_leg_starts", 10, 10, (74, 175, 74, 175), BLACK),
    ("no_left_foot_when_hanged", 10, 10, (37, 176, 55, 181), WHITE),
    ("no_right_foot_when_hanged", 10, 10, (99, 174, 116, 179), WHITE),
    ("left_leg_off_bottom_edge", 10, 10, (62, 199, 65, 199), BLACK),
    ("right_leg_off_bottom_edge", 10, 10, (90, 199, 93, 199), BLACK),

    # The open trapdoor.
    ("floor_left_of_cut", 10, 10, (0, 189, 23, 194), BLACK),
    ("floor_right_of_cut", 10, 10, (128, 189, 149, 194), BLACK),
    ("cut_top_left", 10, 10, (24, 189, 60, 189), WHITE),
    ("cut_top_right", 10, 10, (95, 189, 127, 189), WHITE),
    ("cut_edge_bottom_left", 10, 10, (24, 194, 27, 194), BLACK),
    ("cut_edge_bottom_right", 10, 10, (122, 194, 127, 194), BLACK),
    ("cut_bottom_left", 10, 10, (28, 194, 60, 194), WHITE),
    ("cut_bottom_right", 10, 10, (95, 194, 121, 194), WHITE),
    ("left_leaf_top", 10, 10, (20, 195, 28, 195), BLACK),
    ("left_leaf_bottom", 10, 10, (25, 199, 31, 199), BLACK),
    ("left_of_left_leaf_top", 10, 10, (19, 195, 19, 195), WHITE),
    ("right_of_left_leaf_top", 10, 10, (29, 195, 29, 195), WHITE),
    ("left_of_left_leaf_bottom", 10, 10, (24, 199, 24, 199), WHITE),
    ("right_of_left_leaf_bottom", 10, 10, (32, 199, 32, 199), WHITE),
    ("right_leaf_top", 10, 10, (121, 195, 129, 195), BLACK),
    ("right_leaf_bottom", 10, 10, (119, 199, 124, 199), BLACK),
    ("left_of_right_leaf_top", 10, 10, (120, 195, 120, 195), WHITE),
    ("right_of_right_leaf_top", 10, 10, (130, 195, 130, 195), WHITE),
    ("left_of_right_leaf_bottom", 10, 10, (118, 199, 118, 199), WHITE),
    ("right_of_right_leaf_bottom", 10, 10, (125, 199, 125, 199), WHITE),
    ("under_floor_outside_leaves", 10, 10, (0, 195, 19, 199), WHITE),
]


def ink_name(ink):
    return {WHITE: "white", BLACK: "black", RED: "red"}.get(ink, ink)


def landmark_faults(drawn):
    """One line for each landmark a picture breaks, naming its first wrong pixel."""
    faults = []
    for name, first, last, (x0, y0, x1, y1), ink in LANDMARKS:
        for picture, canvas in drawn[first:last + 1]:
            wrong = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                     if (canvas.pixels[y][x] == RED if ink == NOT_RED
                         else canvas.pixels[y][x] != ink)]
            if wrong:
                x, y = wrong[0]
                faults.append("%s %s: %d pixels off, first %d,%d is %s, wanted %s"
                              % (picture, name, len(wrong), x, y, canvas.pixels[y][x],
                                 ink_name(ink)))
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Draws the gallows pictures.")
    parser.add_argument("--out", default=os.path.join(here, "..", "assets"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview")
    args = parser.parse_args()

    drawn = pictures()
    faults = landmark_faults(drawn)
    if faults:
        print("the drawing breaks its landmarks:\n  " + "\n  ".join(faults), file=sys.stderr)
        return 1

    stale = []
    for name, canvas in drawn:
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

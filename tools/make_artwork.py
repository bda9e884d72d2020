#!/usr/bin/env python3
"""Draws the editor's artwork: the panel wallpaper Back.bmp (24-bit BMP, 241 x 81) and the three
glyph strips as blobs in the bitmap library's DIB stream format (40-byte header, negative height:
rows top row first, colour table for 4 and 8 bits), with the resource script that links them.
Integer arithmetic only: the same bytes every run.

  BigLEDIL.dib  14 x 7, 8 bits: the check boxes' lamp, off and on
  DigitsIL.dib  84 x 11, 4 bits: blank, 0-9, minus, 7 pixels each (588 bytes)
  BtnsIL.dib    210 x 24, 8 bits: open, copy, paste, each up and down, 35 pixels each

Geometry is in panel coordinates: the panel is 241 wide, its controls take the top 81 rows.
The lamps and buttons are drawn opaquely over the wallpaper, so their cells carry the
wallpaper's own colour where the wallpaper under them shows.

usage: make_artwork.py BACK.bmp STRIP_DIR
"""
import os
import struct
import sys

# Colours as (red, green, blue).
PANEL = (0x34, 0x49, 0x57)        # the panel's colour, also under the lamps
PANEL_LINE = (0x2A, 0x3B, 0x47)   # engraved lines
PANEL_LIGHT = (0x45, 0x5B, 0x6A)  # their lit edge
LABEL = (0x9F, 0xA8, 0xAD)        # the check boxes' text colour
KNOB = (0x22, 0x2E, 0x38)
KNOB_RIM = (0x5A, 0x6C, 0x78)
KNOB_SHINE = (0x30, 0x3F, 0x4B)
TICK = (0x8A, 0x96, 0x9E)
PLATE = (0x2C, 0x3D, 0x49)        # the calm bed of the three buttons
DIGIT_BACK = (0x61, 0x0F, 0x0F)   # the height control's colour 0x0F0F61
DIGIT_OFF = (0x67, 0x13, 0x12)   # unlit segments: barely there, so a blank cell reads as blank
DIGIT_ON = (0xFF, 0x7A, 0x50)
BTN_FACE = (0x57, 0x60, 0x66)     # the buttons' colour 0x666057
BTN_INK = (0xB7, 0xC0, 0xC6)      # their text colour 0xC6C0B7

WIDTH, HEIGHT = 241, 81
WHEELS = [((19, 21), "RANGE"), ((53, 21), "TIME")]
# Lamp cells after the check boxes shrink to their glyph: box position + (4, 2).
LAMPS = [((160, 7), "BLUE"), ((159, 19), "GRAINY"), ((158, 31), "LOOP"), ((197, 31), "WIDE")]
BUTTONS = (3, 55, 105, 24)  # three 35 x 24 buttons side by side
HEIGHT_BOX = (211, 58, 25, 16)

# A pixel font five rows high, rows top to bottom; most letters are three pixels wide.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "D": ["110", "101", "101", "101", "110"], "E": ["111", "100", "110", "100", "111"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "L": ["100", "100", "100", "100", "111"],
    "M": ["10001", "11011", "10101", "10001", "10001"], "N": ["1001", "1101", "1011", "1001", "1001"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "R": ["110", "101", "110", "101", "101"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "W": ["10001", "10001", "10101", "10101", "01010"],
    "Y": ["101", "101", "010", "010", "010"],
}


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def text(self, x, y, s, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, b in enumerate(bits):
                    if b == "1":
                        self.set(x + col, y + row, c)
            x += len(FONT[ch][0]) + 1


def text_width(s):
    return sum(len(FONT[ch][0]) + 1 for ch in s) - 1


# cos and sin x 1000 of 225, 198, ... -45 degrees (27 degrees apart).
TICK_DIRECTIONS = [(-707, -707), (-951, -309), (-988, 156), (-809, 588), (-454, 891), (0, 1000),
                   (454, 891), (809, 588), (988, 156), (951, -309), (707, -707)]


def round_div(a, b):
    """a / b rounded to nearest, halves away from zero (b > 0)."""
    return (a + b // 2) // b if a >= 0 else -((-a + b // 2) // b)


def draw_knob(c, cx, cy):
    # The face: a dark disc of radius 6.5 with a rim, lit from the upper left.
    for y in range(cy - 8, cy + 9):
        for x in range(cx - 8, cx + 9):
            d = (x - cx) * (x - cx) + (y - cy) * (y - cy)
            if d <= 42:
                c.set(x, y, KNOB_SHINE if (x - cx) + (y - cy) < -5 else KNOB)
            elif d <= 56:
                c.set(x, y, KNOB_RIM)
    # Scale marks outside the face from 225 degrees (minimum) to -45 degrees (maximum),
    # eleven of them, on radius 9 to 10; the end marks reach to 11.
    for i, (ca, sa) in enumerate(TICK_DIRECTIONS):
        outer = 11 if i in (0, 10) else 10
        for r in range(9, outer + 1):
            c.set(cx + round_div(r * ca, 1000), cy - round_div(r * sa, 1000), TICK)


def draw_plate(c, x, y, w, h):
    # A recessed bed one pixel larger than the buttons: dark edge top and left, lit bottom
    # and right.
    c.rect(x - 1, y - 1, w + 2, h + 2, PLATE)
    c.rect(x - 2, y - 2, w + 4, 1, PANEL_LINE)
    c.rect(x - 2, y - 2, 1, h + 4, PANEL_LINE)
    c.rect(x - 2, y + h + 1, w + 4, 1, PANEL_LIGHT)
    c.rect(x + w + 1, y - 2, 1, h + 4, PANEL_LIGHT)


def background():
    c = Canvas(WIDTH, HEIGHT, PANEL)
    # Engraved line between the parameter row and the buttons, clear of every lamp.
    c.rect(3, 46, WIDTH - 6, 1, PANEL_LINE)
    c.rect(3, 47, WIDTH - 6, 1, PANEL_LIGHT)
    for (cx, cy), label in WHEELS:
        draw_knob(c, cx, cy)
        c.text(cx - text_width(label) // 2, 35, label, LABEL)
    for (lx, ly), label in LAMPS:
        c.text(lx + 10, ly + 1, label, LABEL)
    bx, by, bw, bh = BUTTONS
    draw_plate(c, bx, by, bw, bh)
    hx, hy, hw, hh = HEIGHT_BOX
    label = "HEIGHT"
    c.text(hx + (hw - text_width(label)) // 2, hy - 8, label, LABEL)
    return c


def bmp_file(c):
    row_bytes = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):  # bottom row first
        row = bytearray()
        for (r, g, b) in c.px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 0, 0, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + bytes(data)


def dib_stream(c, bits, palette):
    """The DIB stream format: 40-byte header with a negative height, colour table, rows top
    row first. Every pixel's colour must be in palette."""
    index = {col: i for i, col in enumerate(palette)}
    entries = 1 << bits
    assert len(palette) <= entries
    row_bytes = ((c.w * bits + 31) // 32) * 4
    data = bytearray()
    for y in range(c.h):
        row = bytearray(row_bytes)
        for x, col in enumerate(c.px[y]):
            i = index[col]
            if bits == 8:
                row[x] = i
            else:  # 4 bits: the leftmost pixel in the high nibble
                row[x // 2] |= i << 4 if x % 2 == 0 else i
        data += row
    table = bytearray()
    for i in range(entries):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    info = struct.pack("<IiiHHIIiiII", 40, c.w, -c.h, 1, bits, 0, len(data), 0, 0, 0, 0)
    return info + bytes(table) + bytes(data)


def palette_of(c, first):
    """first, then every other colour in order of appearance."""
    pal = [first]
    for row in c.px:
        for col in row:
            if col not in pal:
                pal.append(col)
    return pal


def lamps():
    c = Canvas(14, 7, PANEL)
    off = [(0x2B, 0x22, 0x20), (0x4A, 0x3A, 0x34), (0x18, 0x14, 0x14)]
    on = [(0xFF, 0xB0, 0x40), (0xFF, 0xF0, 0xC0), (0xB0, 0x60, 0x20)]
    for cell, (body, shine, rim) in enumerate((off, on)):
        ox = cell * 7
        for y in range(7):
            for x in range(7):
                d = (x - 3) * (x - 3) + (y - 3) * (y - 3)
                if d <= 5:
                    c.set(ox + x, y, shine if (x, y) in ((2, 2), (2, 3), (3, 2)) else body)
                elif d <= 10:
                    c.set(ox + x, y, rim)
    return c


# Seven segments on a 7 x 11 cell: (x, y, w, h).
SEGMENTS = {
    "a": (2, 1, 3, 1), "b": (5, 2, 1, 3), "c": (5, 6, 1, 3), "d": (2, 9, 3, 1),
    "e": (1, 6, 1, 3), "f": (1, 2, 1, 3), "g": (2, 5, 3, 1),
}
DIGITS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def digits():
    c = Canvas(84, 11, DIGIT_BACK)
    cells = [""] + DIGITS + ["g"]  # blank, 0-9, minus
    for i, lit in enumerate(cells):
        for name, (x, y, w, h) in SEGMENTS.items():
            c.rect(i * 7 + x, y, w, h, DIGIT_ON if name in lit else DIGIT_OFF)
    return c


def shade(col, d):
    return tuple(max(0, min(255, v + d)) for v in col)


def icon_open(c, x, y, ink):
    # A folder: tab, body, and the open flap.
    c.rect(x, y, 5, 1, ink)
    c.rect(x, y + 1, 12, 1, ink)
    for yy in range(y + 1, y + 9):
        c.set(x, yy, ink)
        c.set(x + 11, yy, ink)
    c.rect(x, y + 9, 12, 1, ink)
    c.rect(x + 2, y + 4, 12, 1, ink)
    for i in range(5):
        c.set(x + 13 - i // 2, y + 5 + i, ink)


def icon_page(c, x, y, w, h, ink, fill):
    c.rect(x, y, w, h, ink)
    c.rect(x + 1, y + 1, w - 2, h - 2, fill)
    for yy in range(y + 2, y + h - 2, 2):
        c.rect(x + 2, yy, w - 4, 1, ink)


def icon_copy(c, x, y, ink, fill):
    icon_page(c, x, y, 8, 10, ink, fill)
    icon_page(c, x + 4, y + 3, 8, 10, ink, fill)


def icon_paste(c, x, y, ink, fill):
    c.rect(x, y + 1, 11, 12, ink)
    c.rect(x + 1, y + 2, 9, 10, fill)
    c.rect(x + 3, y, 5, 3, ink)
    icon_page(c, x + 5, y + 5, 7, 8, ink, fill)


def buttons():
    c = Canvas(210, 24, PLATE)
    draw = [icon_open, icon_copy, icon_paste]
    for b in range(3):
        for down in (0, 1):
            ox = (b * 2 + down) * 35
            face = shade(BTN_FACE, -14) if down else BTN_FACE
            light, dark = (shade(BTN_FACE, -40), shade(BTN_FACE, 30)) if down else \
                (shade(BTN_FACE, 40), shade(BTN_FACE, -36))
            # Face with one-pixel rounded corners; the corners keep the bed's colour.
            c.rect(ox + 1, 1, 33, 22, face)
            c.rect(ox + 2, 0, 31, 1, light)
            c.rect(ox, 2, 1, 20, light)
            c.set(ox + 1, 1, light)
            c.rect(ox + 2, 23, 31, 1, dark)
            c.rect(ox + 34, 2, 1, 20, dark)
            c.set(ox + 33, 22, dark)
            c.set(ox + 33, 1, face)
            c.set(ox + 1, 22, face)
            ix, iy = ox + 11 + down, 5 + down
            if b == 0:
                draw[b](c, ix, iy + 2, BTN_INK)
            else:
                draw[b](c, ix, iy, BTN_INK, face)
    return c


def main():
    back_path, strip_dir = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.dirname(back_path) or ".", exist_ok=True)
    os.makedirs(strip_dir, exist_ok=True)
    with open(back_path, "wb") as f:
        f.write(bmp_file(background()))
    led = lamps()
    dig = digits()
    btn = buttons()
    strips = [
        ("BigLEDIL", dib_stream(led, 8, palette_of(led, PANEL))),
        ("DigitsIL", dib_stream(dig, 4, palette_of(dig, DIGIT_BACK))),
        ("BtnsIL", dib_stream(btn, 8, palette_of(btn, PLATE))),
    ]
    assert len(strips[1][1]) == 588
    lines = ["// Generated by tools/make_artwork.py: the editor's glyph strips in the DIB stream format."]
    for name, data in strips:
        with open(os.path.join(strip_dir, name + ".dib"), "wb") as f:
            f.write(data)
        lines.append('%s RCDATA "%s.dib"' % (name.upper(), name))
    with open(os.path.join(strip_dir, "Artwork.rc"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

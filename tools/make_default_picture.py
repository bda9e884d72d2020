#!/usr/bin/env python3
"""Writes the synthesizer's default picture: a 24-bit BMP, 384 columns by 23 rows.

Integer arithmetic only, so the bytes are the same on every machine. Made for the default
parameters (Log scale, range 7200 cents: the rows lie 327 cents apart with the middle row on
the note and the top and bottom rows three octaves above and below it; 29 ms per column at
44.1 kHz): a plucked arpeggio around the middle rows, panned left and right, over a soft drone
on the note, a bass pulse three octaves down and a faint shimmer three octaves up.

usage: make_default_picture.py OUTPUT.bmp
"""
import struct
import sys

WIDTH, HEIGHT = 384, 23
MIDDLE, BASS, SHIMMER = 11, 22, 0
STEP = 8                                   # columns per arpeggio note
ARPEGGIO = [11, 13, 9, 14, 11, 8, 12, 10]  # rows, top = 0
PLUCK = [170, 255, 215, 180, 150, 120, 95, 70]  # envelope over one note's columns


def triangle(x, period, peak):
    """0..peak..0 over one period, integer."""
    x %= period
    half = period // 2
    return peak * x // half if x < half else peak * (period - x) // half


def picture():
    red = [[0] * WIDTH for _ in range(HEIGHT)]
    green = [[0] * WIDTH for _ in range(HEIGHT)]
    blue = [[0] * WIDTH for _ in range(HEIGHT)]

    def add(row, col, r, g, b):
        red[row][col] = min(255, red[row][col] + r)
        green[row][col] = min(255, green[row][col] + g)
        blue[row][col] = min(255, blue[row][col] + b)

    for x in range(WIDTH):
        note = x // STEP
        row = ARPEGGIO[note % len(ARPEGGIO)]
        env = PLUCK[x % STEP]
        # The second half of the picture answers an octave-wide inversion of the first.
        if (x // (STEP * len(ARPEGGIO))) % 2 == 1:
            row = 2 * MIDDLE - row
        left, right = (env, env * 3 // 5) if note % 2 == 0 else (env * 3 // 5, env)
        add(row, x, left, right, env // 2)
        # A quieter echo one row up, one note later.
        if x >= STEP:
            prev = ARPEGGIO[(note - 1) % len(ARPEGGIO)]
            add(max(0, prev - 1), x, right // 4, left // 4, env // 4)

        drone = 40 + triangle(x, 96, 30)
        add(MIDDLE, x, drone, drone, 30)

        beat = x % 32
        if beat < 6:
            bass = 150 - 25 * beat
            add(BASS, x, bass, bass, 20)

        shimmer = triangle(x + 64, 128, 36)
        add(SHIMMER, x, shimmer // 2, shimmer, 60)
    return red, green, blue


def bmp_bytes(red, green, blue):
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(WIDTH):
            line += bytes((blue[y][x], green[y][x], red[y][x]))
        line += b"\0" * (stride - len(line))
        rows.append(bytes(line))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = bmp_bytes(*picture())
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Seed corpora for the fuzz targets (tests/fuzz), written deterministically into OUT/seeds/<target>/,
and the regression inputs kept as hex text in tests/fuzz/regress/<target>/*.hex, written as bytes into
OUT/regress/<target>/. Nothing binary is committed.

    make_fuzz_seeds.py OUT [--cjpeg PATH]

The harnesses read their options from the last byte of an input; seeds carry it too."""
import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REGRESS = os.path.join(HERE, "..", "tests", "fuzz", "regress")


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


# --- BMP and DIB streams ---

def info_header(width, height, bits, compression=0, image_size=0, colors_used=0, size=40):
    h = le32(size) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression)
    h += le32(image_size) + le32(2835) + le32(2835) + le32(colors_used) + le32(0)
    return h + b"\0" * (size - 40)


def core_header(width, height, bits):
    return le32(12) + le16(width) + le16(height) + le16(1) + le16(bits)


def palette(count, entry=4, rng=None):
    out = b""
    for i in range(count):
        c = bytes([(i * 37) & 255, (i * 91) & 255, (i * 53) & 255])
        out += c + (b"\0" if entry == 4 else b"")
    return out


def pixels(width, height, bits, rng):
    return bytes(rng.randrange(256) for _ in range(row_bytes(width, bits) * abs(height)))


def rle8(width, height, rng):
    out = b""
    for _ in range(height):
        x = 0
        while x < width:
            n = min(width - x, 1 + rng.randrange(6))
            if rng.randrange(2):
                out += bytes([n, rng.randrange(256)])
            elif n >= 3:
                lit = bytes(rng.randrange(256) for _ in range(n))
                out += bytes([0, n]) + lit + (b"\0" if n % 2 else b"")
            else:
                out += bytes([n, rng.randrange(256)])
            x += n
        out += b"\0\0"
    out += b"\0\x02\x01\x00"  # a delta
    return out + b"\0\x01"


def rle4(width, height, rng):
    out = b""
    for _ in range(height):
        x = 0
        while x < width:
            n = min(width - x, 1 + rng.randrange(8))
            if n >= 3 and rng.randrange(2):
                lit = bytes(rng.randrange(256) for _ in range((n + 1) // 2))
                out += bytes([0, n]) + lit + (b"\0" if len(lit) % 2 else b"")
            else:
                out += bytes([n, rng.randrange(256)])
            x += n
        out += b"\0\0"
    return out + b"\0\x01"


def dib_streams(rng):
    """(name, info block + pixels) for every kind of header the readers take."""
    out = []
    for bits in (1, 4, 8, 24):
        w, h = 5 + rng.randrange(20), 2 + rng.randrange(9)
        out.append((f"rgb{bits}", info_header(w, h, bits) + palette(1 << bits if bits <= 8 else 0) + pixels(w, h, bits, rng)))
        out.append((f"rgb{bits}-topdown", info_header(w, -h, bits) + palette(1 << bits if bits <= 8 else 0) + pixels(w, h, bits, rng)))
    for bits in (1, 4, 8):
        w, h = 7, 3
        out.append((f"used{bits}", info_header(w, h, bits, colors_used=2) + palette(2) + pixels(w, h, bits, rng)))
        out.append((f"core{bits}", core_header(w, h, bits) + palette(1 << bits, 3) + pixels(w, h, bits, rng)))
    w, h = 9, 4
    out.append(("rgb16", info_header(w, h, 16) + pixels(w, h, 16, rng)))
    out.append(("rgb32", info_header(w, h, 32) + pixels(w, h, 32, rng)))
    out.append(("core24", core_header(w, h, 24) + pixels(w, h, 24, rng)))
    masks = {
        "565": (16, (0xF800, 0x07E0, 0x001F)),
        "555": (16, (0x7C00, 0x03E0, 0x001F)),
        "444": (16, (0x0F00, 0x00F0, 0x000F)),
        "888": (32, (0xFF0000, 0xFF00, 0xFF)),
        "bgr": (32, (0xFF, 0xFF00, 0xFF0000)),
        "101010": (32, (0x3FF00000, 0xFFC00, 0x3FF)),
    }
    for name, (bits, m) in masks.items():
        out.append((f"bitfields-{name}", info_header(w, h, bits, 3) + b"".join(le32(x) for x in m) + pixels(w, h, bits, rng)))
        v4 = info_header(w, h, bits, 3, size=108)
        v4 = v4[:40] + b"".join(le32(x) for x in m) + v4[52:]
        out.append((f"v4-{name}", v4 + pixels(w, h, bits, rng)))
    v5 = info_header(w, h, 24, size=124)
    out.append(("v5-rgb24", v5 + pixels(w, h, 24, rng)))
    for w, h in ((8, 4), (13, 5)):
        d = rle8(w, h, rng)
        out.append((f"rle8-{w}x{h}", info_header(w, h, 8, 1, len(d)) + palette(256) + d))
        d = rle4(w, h, rng)
        out.append((f"rle4-{w}x{h}", info_header(w, h, 4, 2, len(d)) + palette(16) + d))
    return out


def bmp_file(stream):
    size = struct.unpack("<I", stream[:4])[0]
    off = 14 + size
    if size == 12:
        bits = struct.unpack("<H", stream[10:12])[0]
        off += 3 * (1 << bits) if bits <= 8 else 0
    else:
        bits, comp, used = struct.unpack("<H", stream[14:16])[0], struct.unpack("<I", stream[16:20])[0], struct.unpack("<I", stream[32:36])[0]
        if comp == 3 and size == 40:
            off += 12
        if bits <= 8:
            off += 4 * (used or (1 << bits))
    return b"BM" + le32(14 + len(stream)) + le32(0) + le32(off) + stream


# --- TGA ---

def tga(width, height, depth, descriptor, rng, id_len=0, cmap=0):
    h = bytes([id_len, 1 if cmap else 0, 2]) + le16(0) + le16(cmap) + bytes([24 if cmap else 0])
    h += le16(0) + le16(0) + le16(width) + le16(height) + bytes([depth, descriptor])
    body = bytes(rng.randrange(256) for _ in range(id_len + 3 * cmap + width * height * depth // 8))
    return h + body


# --- PNG ---

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, ctype, rng, interlace=0, trns=False, extra=b""):
    bpp_bits = depth * CHANNELS[ctype]

    def rows(w, h):
        out = b""
        for _ in range(h):
            out += bytes([rng.randrange(5)]) + bytes(rng.randrange(256) for _ in range((w * bpp_bits + 7) // 8))
        return out

    if interlace:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            w = (width - x0 + dx - 1) // dx if width > x0 else 0
            h = (height - y0 + dy - 1) // dy if height > y0 else 0
            if w and h:
                raw += rows(w, h)
    else:
        raw = rows(width, height)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, interlace))
    out += extra
    if ctype == 3:
        n = min(256, 1 << depth)
        out += png_chunk(b"PLTE", bytes(rng.randrange(256) for _ in range(3 * n)))
        if trns:
            out += png_chunk(b"tRNS", bytes(rng.randrange(256) for _ in range(n // 2 or 1)))
    elif trns and ctype == 0:
        out += png_chunk(b"tRNS", struct.pack(">H", 1))
    elif trns and ctype == 2:
        out += png_chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))
    z = zlib.compress(raw, 6)
    half = len(z) // 2
    out += png_chunk(b"IDAT", z[:half]) + png_chunk(b"IDAT", z[half:])  # split across two chunks
    return out + png_chunk(b"IEND", b"")


def png_seeds(rng):
    out = []
    combos = [(0, d) for d in (1, 2, 4, 8, 16)] + [(2, 8), (2, 16), (3, 1), (3, 2), (3, 4), (3, 8), (4, 8), (4, 16), (6, 8), (6, 16)]
    for ctype, depth in combos:
        w, h = 3 + rng.randrange(12), 2 + rng.randrange(8)
        out.append((f"c{ctype}d{depth}", png(w, h, depth, ctype, rng)))
    for ctype, depth in ((2, 8), (3, 4), (6, 16), (0, 1)):
        out.append((f"c{ctype}d{depth}-adam7", png(11, 9, depth, ctype, rng, interlace=1)))
    for ctype, depth in ((0, 8), (2, 8), (3, 8)):
        out.append((f"c{ctype}d{depth}-trns", png(6, 5, depth, ctype, rng, trns=True)))
    gama = png_chunk(b"gAMA", struct.pack(">I", 45455)) + png_chunk(b"tEXt", b"Comment\0seed")
    out.append(("ancillary", png(4, 4, 8, 2, rng, extra=gama)))
    return out


# --- JPEG, through the cjpeg that scripts/setup built ---

def repeat_scan(jpeg, scan, times):
    """The file with its scan number `scan` (start-of-scan marker up to the next one) written
    `times` times: entropy-coded data holds 0xFF only before 0x00 or a restart marker."""
    starts = [i for i in range(2, len(jpeg) - 1) if jpeg[i] == 0xFF and jpeg[i + 1] == 0xDA]
    end = jpeg.rindex(b"\xff\xd9")
    a = starts[scan]
    b = starts[scan + 1] if scan + 1 < len(starts) else end
    return jpeg[:b] + jpeg[a:b] * (times - 1) + jpeg[b:]


def every_coefficient_script(dc_steps):
    """The DC in `dc_steps` successive-approximation steps, then each AC coefficient alone: a
    legal progression of 63 + dc_steps scans (cjpeg takes up to 100)."""
    lines = ["0: 0 0 0 %d;" % (dc_steps - 1)]
    lines += ["0: 0 0 %d %d;" % (al + 1, al) for al in range(dc_steps - 2, -1, -1)]
    lines += ["0: %d %d 0 0;" % (k, k) for k in range(1, 64)]
    return "\n".join(lines) + "\n"

def jpeg_seeds(cjpeg, rng):
    if not cjpeg or not os.path.exists(cjpeg):
        print("make_fuzz_seeds: no cjpeg, JPEG seeds skipped", file=sys.stderr)
        return []
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        pgm = os.path.join(tmp, "in.pgm")
        w, h = 37, 21
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes((x * 7 + y * 3 + c * 50) & 255 for y in range(h) for x in range(w) for c in range(3)))
        with open(pgm, "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (w, h) + bytes((x * 5 + y * 9) & 255 for y in range(h) for x in range(w)))
        variants = {
            "baseline": ["-quality", "75"],
            "q95-444": ["-quality", "95", "-sample", "1x1"],
            "422": ["-sample", "2x1"],
            "progressive": ["-progressive"],
            "optimized": ["-optimize"],
            "arithmetic": ["-arithmetic"],
            "restart": ["-restart", "1B"],
            "float-dct": ["-dct", "float", "-quality", "30"],
            "smooth": ["-smooth", "40"],
        }
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        for name, args in variants.items():
            r = subprocess.run([cjpeg] + args + [ppm], capture_output=True, env=env)
            if r.returncode == 0 and r.stdout:
                out.append((name, r.stdout))
        r = subprocess.run([cjpeg, "-grayscale", pgm], capture_output=True, env=env)
        if r.returncode == 0 and r.stdout:
            out.append(("grayscale", r.stdout))
        # Costly by their scans, not their size: a legal 74-scan progression, and a 2048 x 2048
        # file (within the fuzz target's size) repeating one scan 3000 times.
        script = os.path.join(tmp, "scans.txt")
        with open(script, "w") as f:
            f.write(every_coefficient_script(11))
        r = subprocess.run([cjpeg, "-arithmetic", "-scans", script, pgm], capture_output=True, env=env)
        if r.returncode == 0 and r.stdout:
            out.append(("scans-74", r.stdout))
        big = os.path.join(tmp, "big.pgm")
        with open(big, "wb") as f:
            f.write(b"P5\n2048 2048\n255\n" + bytes((x // 64 * 16 + y // 128 * 8) & 255 for y in range(2048) for x in range(2048)))
        r = subprocess.run([cjpeg, "-progressive", "-arithmetic", big], capture_output=True, env=env)
        if r.returncode == 0 and r.stdout:
            out.append(("repeat-scan-3000", repeat_scan(r.stdout, 1, 3000)))
    return out


# --- states, icons and metafiles ---

def state(params, max_height, picture):
    return le32(0) + b"".join(le32(p) for p in params) + le32(max_height) + le32(len(picture)) + picture


def icon_file(images):
    head = le16(0) + le16(1) + le16(len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for w, h, bits, blob in images:
        entries += bytes([w & 255, h & 255, 0, 0]) + le16(1) + le16(bits) + le32(len(blob)) + le32(offset + len(data))
        data += blob
    return head + entries + data


def icon_bitmap(w, h, bits, rng):
    colors = palette(1 << bits) if bits <= 8 else b""
    return info_header(w, 2 * h, bits) + colors + pixels(w, h, bits, rng) + pixels(w, h, 1, rng)


def emf_record(kind, body):
    return le32(kind) + le32(8 + len(body)) + body


def emf(records, handles=4):
    body = b"".join(records) + emf_record(14, le32(0) + le32(16) + le32(20))  # EMR_EOF
    header_size = 88
    total = header_size + len(body)
    h = le32(1) + le32(header_size) + le32(0) * 4 + le32(0) * 4  # bounds, frame
    h += le32(0x464D4520) + le32(0x10000) + le32(total) + le32(len(records) + 2) + le16(handles) + le16(0)
    h += le32(0) + le32(0) + le32(0) + le32(1024) + le32(768) + le32(320) + le32(240)
    return h + body


def wmf(records):
    body = b"".join(records) + le32(3) + le16(0)
    words = (18 + len(body)) // 2
    header = le16(1) + le16(9) + le16(0x300) + le32(words) + le16(1) + le32(8) + le16(0)
    placeable = le32(0x9AC6CDD7) + le16(0) + le16(0) + le16(0) + le16(100) + le16(100) + le16(1440) + le32(0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack("<H", placeable[i:i + 2])[0]
    return placeable + le16(checksum) + header + body


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--cjpeg")
    a = ap.parse_args()
    seeds = os.path.join(a.out, "seeds")
    rng = random.Random(2101)

    streams = dib_streams(rng)
    for name, s in streams:
        write(f"{seeds}/dib", f"stream-{name}", s + b"\x00")
        write(f"{seeds}/dib", f"file-{name}", bmp_file(s) + b"\x01")
        write(f"{seeds}/vcl_bmp", f"file-{name}", bmp_file(s) + b"\x00")
        write(f"{seeds}/vcl_bmp", f"packed-{name}", s + b"\x01")
    for w, h in ((8, 4), (3, 7)):
        write(f"{seeds}/dib", f"rle-{w}x{h}", bytes([w - 1, h - 1]) + rle8(w, h, rng) + b"\x02")

    for depth in (24, 32):
        for desc in (0, 0x20):
            write(f"{seeds}/tga", f"t{depth}-{desc:02x}", tga(7, 5, depth, desc | (8 if depth == 32 else 0), rng))
    write(f"{seeds}/tga", "id-and-map", tga(4, 3, 24, 0, rng, id_len=5, cmap=4))
    write(f"{seeds}/tga", "type1", bytes([0, 1, 1]) + tga(4, 3, 24, 0, rng)[3:])

    for name, p in png_seeds(rng):
        write(f"{seeds}/png", name, p)
    for name, j in jpeg_seeds(a.cjpeg, rng):
        write(f"{seeds}/jpeg", name, j)

    defaults = [7200, 2048, 0, 0, 0, 1, 1] + [0] * 7
    pictures = [bmp_file(s) for n, s in streams if n in ("rgb24", "rgb32", "rgb8", "bitfields-565", "rle8-13x5")]
    for i, pic in enumerate(pictures):
        for mh in (23, 1, 3):
            for knows in (0, 1):
                write(f"{seeds}/state", f"s{i}-h{mh}-{knows}", state(defaults, mh, pic) + bytes([knows]))
    hostile = [0x7FFFFFFF, -1 & 0xFFFFFFFF, 3, 1, 1, 1, 1] + [0x80000000] * 7
    write(f"{seeds}/state", "extremes", state(hostile, 5000, pictures[0]) + b"\x01")
    write(f"{seeds}/state", "empty-picture", state(defaults, 23, b"") + b"\x00")

    for i in range(6):
        write(f"{seeds}/resize", f"r{i}", bytes(rng.randrange(256) for _ in range(8 + 12 * i)))
        write(f"{seeds}/engine", f"e{i}", bytes(rng.randrange(256) for _ in range(40 + 200 * i)))
    write(f"{seeds}/engine", "tame-grainy", b"\x01" + bytes([5, 6, 3] * 40) + bytes(rng.randrange(256) for _ in range(400)))

    ico_bmp = icon_bitmap(16, 16, 8, rng)
    ico_png = png(16, 16, 8, 6, rng)
    write(f"{seeds}/picture_checks", "icon-choose", icon_file([(16, 16, 8, ico_bmp), (16, 16, 32, ico_png)]) + b"\x01")
    write(f"{seeds}/picture_checks", "icon-image", ico_bmp + b"\x00")
    pen = emf_record(38, le32(1) + le32(0) + le32(1) + le32(0) + le32(0xFF))  # EMR_CREATEPEN
    select = emf_record(37, le32(1))  # EMR_SELECTOBJECT
    bmi = info_header(2, 2, 24)
    bits = bytes(16)
    # EMR_BITBLT: bounds, destination, raster operation, source, transform, colour, usage,
    # then where its bitmap header and bits are (offsets from the record's start)
    blt = le32(0) * 4 + le32(0) * 2 + le32(2) * 2 + le32(0xCC0020) + le32(0) * 2 + le32(0) * 6 + le32(0) + le32(0)
    blt += le32(100) + le32(40) + le32(140) + le32(16)
    write(f"{seeds}/picture_checks", "emf", emf([pen, select, emf_record(76, blt + bmi + bits)]) + b"\x02")
    write(f"{seeds}/picture_checks", "wmf", wmf([le32(5) + le16(0x020B) + le16(0) + le16(0)]) + b"\x03")

    # The regression inputs, from their hex text.
    if os.path.isdir(REGRESS):
        for target in sorted(os.listdir(REGRESS)):
            src = os.path.join(REGRESS, target)
            for name in sorted(os.listdir(src)):
                if name.endswith(".hex"):
                    with open(os.path.join(src, name)) as f:
                        text = "".join(line.split("#", 1)[0] for line in f)
                    write(os.path.join(a.out, "regress", target), name[:-4], bytes.fromhex("".join(text.split())))


if __name__ == "__main__":
    main()

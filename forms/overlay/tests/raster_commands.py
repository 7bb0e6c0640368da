#!/usr/bin/python3
"""Reads back the raster commands of one image and checks its raster.

raster_commands.py CODE DPI WIDTH HEIGHT SOURCE.bin SENT.bin
    SENT.bin holds FS '"' x y, ESC Q bytes;width;0!a and the raster; the
    raster must be SOURCE.bin's rows (top first, WIDTH dots rounded up to
    bytes) with each pixel and each row repeated by the selection pattern
    of the stored resolution at the printer's, every row padded with 0
    bits to the announced width. Prints "x y bytes width" and "ok", or what
    differs.
"""
import re
import sys

STORED = {0xB1: 480, 0xB3: 400, 0xC0: 160, 0xC1: 240, 0xF0: 240, 0xF2: 240, 0xF3: 240,
          0xC2: 180, 0xC3: 200, 0xF1: 200, 0xC4: 300, 0xD0: 80, 0xD1: 120}
# Repetitions of the pixels of a group, by stored resolution and printer
# resolution; rows follow the same pattern.
PATTERNS = {
    240: {480: [1, 0], 400: [1, 0, 1, 0, 1], 160: [2, 1], 240: [1], 180: [2, 1, 1], 200: [2, 1, 1, 1, 1],
          300: [1, 0, 1, 1, 1], 80: [3], 120: [2]},
    400: {480: [1, 0, 1, 1, 1, 1], 400: [1], 240: [1, 2, 2], 200: [2], 300: [2, 1, 1]},
    160: {480: [0, 1, 0], 400: [0, 1, 0, 0, 1], 160: [1], 240: [1, 0, 1], 180: [1, 0, 1, 1, 1, 1, 1, 1, 1],
          200: [1, 0, 1, 1, 1], 300: [1, 0] * 7 + [1], 80: [2], 120: [2, 1, 1]},
}


def fs_numbers(data):
    """The two FS numbers of a position and the bytes they took."""
    numbers, digits, at = [], "", 0
    while len(numbers) < 2:
        b = data[at]
        at += 1
        if 0x20 <= b <= 0x29:
            digits += chr(b + 0x10)
        else:
            digits += chr(b - (0x30 if len(numbers) == 0 else 0x40))
            numbers.append(int(digits))
            digits = ""
    return numbers, at


def expected(code, dpi, width, height, source, row_width):
    pattern = PATTERNS[dpi][STORED[code]]
    per_row = (width + 7) // 8
    if pattern == [1]:
        return source[:per_row * height]  # copied as stored, padding bits and all
    out = bytearray()
    for r in range(height):
        bits = []
        for c in range(width):
            bit = source[r * per_row + c // 8] >> (7 - c % 8) & 1
            bits += [bit] * pattern[c % len(pattern)]
        bits += [0] * (row_width - len(bits))
        row = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, row_width, 8))
        out += row * pattern[r % len(pattern)]
    return bytes(out)


def main():
    code, dpi, width, height = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    source = open(sys.argv[5], "rb").read()
    sent = open(sys.argv[6], "rb").read()
    if sent[:2] != b'\x1c"':
        raise SystemExit("no FS position")
    (x, y), used = fs_numbers(sent[2:])
    rest = sent[2 + used:]
    m = re.match(rb"\x1bQ(\d+);(\d+);0!a", rest)
    if not m:
        raise SystemExit("no ESC Q a")
    count, row_width = int(m.group(1)), int(m.group(2))
    raster = rest[m.end():]
    print(x, y, count, row_width)
    if len(raster) != count:
        raise SystemExit(f"{len(raster)} raster bytes sent, {count} announced")
    want = expected(code, dpi, width, height, source, row_width)
    if raster != want:
        first = next(i for i in range(min(len(raster), len(want))) if raster[i] != want[i]) if raster[:len(want)] != want[:len(raster)] else min(len(raster), len(want))
        raise SystemExit(f"raster differs at byte {first} ({len(raster)} sent, {len(want)} expected)")
    print("ok")


if __name__ == "__main__":
    main()

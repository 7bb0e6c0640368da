#!/usr/bin/python3
"""Test pictures for overlay bitmap images, made and read with Pillow.

dib_images.py dib BITS WIDTH HEIGHT OUT.dib
    writes a packed DIB (no file header) of a test pattern: 1, 8, 24 and 32
    bits as Pillow writes BMP files, 4 bits, 16 bits (5-6-5 bit fields) and
    "24td" (24 bits, top-down), "rle8" and "rle4" (run-length rows)
    made here, "rle4pad" (run-length rows run on to the padded row width,
    as ImageMagick writes its 8-bit ones).
dib_images.py expect IN.dib WIDTH HEIGHT OUT.png
    Pillow's reading of the DIB, resized to WIDTH x HEIGHT by nearest pixel.
dib_images.py raster WIDTH HEIGHT DOTS.bin WIDTH2 HEIGHT2 OUT.png
    the one-bit rows of DOTS.bin (rows top first, bytes rounded up, 1 a dot)
    as black dots on white, resized the same way.
"""
import io
import struct
import sys

from PIL import Image


def pattern(width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, ((x + 2 * y) * 17) % 256)
                   for y in range(height) for x in range(width)])
    return image


def pillow_dib(image):
    out = io.BytesIO()
    image.save(out, format="BMP")
    return out.getvalue()[14:]


def header(width, height, bits, compression=0, colours=0):
    stride = ((width * bits + 31) // 32) * 4
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       stride * abs(height), 2835, 2835, colours, 0), stride


def rows(height, stride, row_of, top_down=False):
    order = range(height) if top_down else range(height - 1, -1, -1)
    return b"".join(row_of(y).ljust(stride, b"\0") for y in order)


def four_bit(width, height):
    palette = [((i * 16) % 256, (255 - i * 16) % 256, (i * 80) % 256) for i in range(16)]
    head, stride = header(width, height, 4)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)

    def row(y):
        idx = [(x + 2 * y) % 16 for x in range(width)] + [0]
        return bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2))
    return head + table + rows(height, stride, row)


def sixteen_bit(width, height):
    head, stride = header(width, height, 16, compression=3)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    source = pattern(width, height).load()

    def row(y):
        out = b""
        for x in range(width):
            r, g, b = source[x, y]
            out += struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
        return out
    return head + masks + rows(height, stride, row)


def top_down(width, height):
    head, stride = header(width, -height, 24)
    source = pattern(width, height).load()

    def row(y):
        return b"".join(bytes((source[x, y][2], source[x, y][1], source[x, y][0])) for x in range(width))
    return head + rows(height, stride, row, top_down=True)


def run_length(width, height, four, pad=False):
    """Rows of runs: even rows runs of equal indexes, odd rows absolute runs
    (8 bits only: Pillow 9 reads 4-bit absolute runs otherwise than their
    format says; the drawing layer's tests hold those); with `pad` each row
    ends with a run of index 1 over its padding."""
    colours = 16 if four else 40
    palette = [((i * 53) % 256, (i * 97) % 256, (i * 31) % 256) for i in range(colours)]
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    data = bytearray()
    for y in range(height):
        row = [((x // 3) * 7 + y) % colours for x in range(width)]
        x = 0
        while x < width:
            n = min(width - x, 9)
            if y % 2 == 1 and n >= 3 and not four:
                part = row[x:x + n]
                packed = (bytes((part[i] << 4) | (part[i + 1] if i + 1 < n else 0) for i in range(0, n, 2))
                          if four else bytes(part))
                data += bytes([0, n]) + packed + (b"\0" if len(packed) % 2 else b"")
            else:
                n = 1
                while x + n < width and row[x + n] == row[x] and n < 255:
                    n += 1
                data += bytes([n, (row[x] << 4 | row[x]) if four else row[x]])
            x += n
        padding = (((width * (4 if four else 8) + 31) // 32) * 32) // (4 if four else 8) - width
        if pad and padding:
            data += bytes([padding, 0x11 if four else 1])
        data += bytes([0, 0])
    data += bytes([0, 1])
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4 if four else 8, 2 if four else 1,
                       len(data), 2835, 2835, colours, 0)
    return head + table + bytes(data)


def make(bits, width, height):
    image = pattern(width, height)
    if bits == "1":
        return pillow_dib(image.convert("L").point(lambda v: 255 if v > 110 else 0).convert("1"))
    if bits == "8":
        return pillow_dib(image.quantize(colors=200))
    if bits == "24":
        return pillow_dib(image)
    if bits == "32":
        return pillow_dib(image.convert("RGBA"))
    if bits == "4":
        return four_bit(width, height)
    if bits == "16":
        return sixteen_bit(width, height)
    if bits == "24td":
        return top_down(width, height)
    if bits in ("rle8", "rle4", "rle4pad"):
        return run_length(width, height, bits != "rle8", bits == "rle4pad")
    raise SystemExit("unknown kind " + bits)


def read_dib(data):
    size = struct.unpack_from("<I", data, 0)[0]
    bits = struct.unpack_from("<H", data, 14)[0]
    compression, colours = struct.unpack_from("<I", data, 16)[0], struct.unpack_from("<I", data, 32)[0]
    if bits <= 8 and colours == 0:
        colours = 1 << bits
    offset = 14 + size + (12 if compression == 3 and size == 40 else 4 * colours)
    file = b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, offset) + data
    return Image.open(io.BytesIO(file)).convert("RGB")


def main():
    kind = sys.argv[1]
    if kind == "dib":
        bits, width, height, out = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        open(out, "wb").write(make(bits, width, height))
    elif kind == "expect":
        data = open(sys.argv[2], "rb").read()
        read_dib(data).resize((int(sys.argv[3]), int(sys.argv[4])), Image.NEAREST).save(sys.argv[5])
    elif kind == "raster":
        width, height = int(sys.argv[2]), int(sys.argv[3])
        data = open(sys.argv[4], "rb").read()
        per_row = (width + 7) // 8
        image = Image.new("RGB", (width, height), (255, 255, 255))
        for y in range(height):
            for x in range(width):
                at = y * per_row + x // 8
                if at < len(data) and data[at] >> (7 - x % 8) & 1:
                    image.putpixel((x, y), (0, 0, 0))
        image.resize((int(sys.argv[5]), int(sys.argv[6])), Image.NEAREST).save(sys.argv[7])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()

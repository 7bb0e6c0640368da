# Made the seed overlays of the fuzz targets (python3 seeds.py corpus):
# corpus/overlay_file_fuzz/, two bytes of buffer size (in steps of four
# bytes above 250), then the file: a P overlay of each record form and a G
# overlay of two members, a P overlay of text attributes, TEXT and box text; corpus/overlay_draw_fuzz/, a byte of pass options
# and kilobytes and a byte of four-byte steps, then an overlay of each
# record form holding every figure kind the draw pass draws, and text of a
# G-form overlay of each ASCII code, and overlays of bitmap and raster
# images; corpus/overlay_image_fuzz/, a byte choosing the image decoder, then
# image elements; corpus/overlay_command_fuzz/, a byte of
# options (resolution, areas) and kilobytes and a byte of four-byte steps,
# then overlays of record forms 1 and 2 holding every figure kind the
# printer-command conversion converts and YMK text of several sizes.
import struct
import sys

EBCDIC_P = bytes([0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xD7, 0x5C, 0x5C])
EBCDIC_G = bytes([0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xC7, 0x5C, 0x5C])


ASCII_P = b"**OVLP**"


def header(tag, body_length=0):
    h = bytearray(256)
    h[186:194] = tag
    h[214:218] = bytes([0xD7, 0xF2, 0xF4, 0xF0])
    h[230:234] = struct.pack(">I", body_length)
    return h


def pos(x, y):
    return struct.pack(">Hh", x, -y)


def words(*values):
    return b"".join(struct.pack(">H", v & 0xFFFF) for v in values)


def figures(form):
    solid = -25 if form == 3 else -16
    return b"".join([
        words(0x5042, 2), words(0x5082, 2 << 8), words(0x415C, 0, 12, 0) + pos(240, 240) + pos(1200, 240)
        + pos(240, 480) + words(0, 3, 0, 23, 0),
        words(0x53C2, 1), words(0x5382, 24), words(0x52E2, 1 << 8), words(0x52C2, 3), words(0x5302, solid),
        words(0x4168) + pos(480, 1440) + pos(1440, 2400), words(0x4186) + pos(2160, 1920) + words(300),
        words(0x422C) + pos(2160, 720) + pos(2360, 720) + pos(2160, 840),
        words(0x6028, 9, 0, 0, 5), words(0x52C2, 3), words(0x4028) + pos(1600, 2200) + pos(2600, 2700),
        words(0x6026, 19, 0, 0),
        words(0x6028, 9, 0, 0, 0x1F04), words(0x5062, 24), words(0x4048) + pos(480, 480) + pos(1440, 480),
        words(0x4048) + pos(1440, 480) + pos(1440, 960), words(0x4048) + pos(1440, 960) + pos(480, 960),
        words(0x4048) + pos(480, 960) + pos(480, 480), words(0x41EE) + pos(720, 720) + words(0, 1, 0, 0, 120),
        words(0x6026, 19, 0, 0),
        words(0x6028, 9, 0, 0, 0x0F30), words(0x4048) + pos(2000, 240) + pos(2000, 1200),
        words(0x6026, 19, 0, 0),
    ])


def texts():
    sjis = bytes([0x41, 0x82, 0xA0, 0x42])
    shift = bytes([0x28, 0x30, 0xF7, 0xA1, 0xA2, 0xA3, 0xA4, 0x29])
    return b"".join([
        words(0x5142, 1), words(0x5184, 1, 0x8000), words(0x51A4, 0, 0x8000), words(0x51C2, 2 << 8),
        words(0x51E2, 1050), words(0x5208, 1000, 1732, 1000, 0), words(0x5222, 0), words(0x5264, 0, 0x0201),
        words(0x528A, 0) + pos(240, 240) + pos(1440, 240), words(0x5482, 0x906), words(0x54A6, 1 << 8, 0, 2),
        words(0x409F, 8 + len(sjis)) + pos(240, 240) + words(0, len(sjis)) + sjis,
        words(0x4080 | (8 + len(shift))) + pos(240, 480) + words(0, len(shift)) + shift,
        words(0x5510, 1, 3, 20, 20, 20, 20, 300, 1),
        words(0x429F, 18 + len(sjis)) + pos(480, 960) + words(720, 1440, 0, 0, 0, len(sjis), 0) + sjis,
    ])


def ymk_texts():
    shift = bytes([0x28, 0xB0, 0xA1, 0xB0, 0xA2, 0xA4, 0xA2])
    out = b""
    for height, orientation in ((160, (0, 1, 1, 0)), (48, (0, 1, 1, 0)), (69, (1000, 268, 1000, 0)),
                                (320, (-1, 0, 0, 1)), (120, (0, -1, -1, 0))):
        out += words(0x51E2, height) + words(0x5208, *orientation) + words(0x5184, 2, 0)
        out += words(0x409F, 8 + len(shift)) + pos(240, 240 + height) + words(0, len(shift)) + shift
    return out


def ruled():
    return b"".join([
        words(0x6028, 9, 0, 0, 0x0302), words(0x5062, 18), words(0x4048) + pos(480, 480) + pos(1440, 480),
        words(0x415C, 0, 12, 0) + pos(480, 720) + pos(1440, 720) + pos(480, 960) + words(0, 2, 0, 17, 0),
        words(0x41EE) + pos(602, 603) + words(1, 0, 0, 1, 120), words(0x420E) + pos(1202, 603) + words(0, 1, 0xFFFF, 0, 120),
        words(0x6026, 19, 0, 0),
    ])


def picture(form, elements=None, definitions=b"", ascii_code=None):
    marker = 0x00 if form == 3 else 0x85
    code = {1: 1, 2: 0, 3: 0x80}[form]
    body = bytearray(512 + 264 + 16 + 36)
    body[2] = 0x2B
    body[512 + 40] = marker
    body[776 + 2:776 + 4] = struct.pack(">H", 8)
    body[776 + 12] = marker
    body[792 + 2:792 + 4] = struct.pack(">H", 32)
    body[792 + 34:792 + 36] = struct.pack(">H", code)
    body += struct.pack(">HH", 0xF401, 0) + (b"\0\0" if form == 3 else b"")
    code68 = 2 if ascii_code is None else ascii_code
    body += struct.pack(">HH", 0x1022, 1) + struct.pack(">HHHH", 0x6026, 68, 0, code68) + definitions + b"\0\0"
    if elements is None:
        body += struct.pack(">HHHH", 0x415F, 0x8000 | 24, 18, 0) + bytes(20)
        body += struct.pack(">H", 4) + bytes(4)
        body += struct.pack(">HHHHH", 0x4168, 0, 0, 100, 100)
    else:
        body += elements
    body += struct.pack(">H", 0x00A0)
    lead = bytearray(128)
    lead[1:5] = struct.pack(">I", 12)
    return bytes(header(EBCDIC_P if ascii_code is None else ASCII_P, len(body)) + lead + body)


def group():
    g = header(EBCDIC_G)
    g[196] = 1
    return bytes(g + struct.pack(">IBBH", 24, 0xF1, 0, 2) + b"FORM01  FORM02  ")


out = sys.argv[1]
seeds = [
    ("overlay_file_fuzz/p_overlay_record_form_1", struct.pack(">H", 1000) + picture(1)),
    ("overlay_file_fuzz/p_overlay_record_form_2", struct.pack(">H", 1000) + picture(2)),
    ("overlay_file_fuzz/p_overlay_record_form_3", struct.pack(">H", 1000) + picture(3)),
    ("overlay_file_fuzz/p_overlay_texts", struct.pack(">H", 1000) + picture(3, texts())),
    ("overlay_file_fuzz/g_overlay_two_members", struct.pack(">H", 1000) + group()),
]
colours = words(0x5440 | 12, 0, 0, 0xFF00, 0, 0x0000, 0xFF00)
for form in (1, 2, 3):
    file = picture(form, figures(form), colours if form == 3 else b"")
    seeds.append((f"overlay_draw_fuzz/record_form_{form}_primitives", bytes([0x12, 0]) + file))
    if form != 3:
        seeds.append((f"overlay_draw_fuzz/record_form_{form}_direct", bytes([0x02, 0]) + file))
# Shift JIS and single-byte text of a G-form overlay with an ASCII tag.
for code in (4, 5):
    seeds.append((f"overlay_draw_fuzz/record_form_3_text_code_{code}", bytes([0x12, 0]) + picture(3, texts(), b"", code)))
for form in (1, 2):
    elements = figures(form) + ruled() + ymk_texts()
    for options, name in ((0x03, "header_resolution"), (0x73, "400_two_areas")):
        seeds.append((f"overlay_command_fuzz/record_form_{form}_{name}", bytes([options, 0]) + picture(form, elements)))


# Image elements: a bitmap of a packed DIB (type 1) and of another type, a
# raster image of one-bit rows over partitions of `part` bytes.
def long_primitive(data, part=0x7FFF):
    out, at = words(0x415F), 0
    while True:
        size = min(part, len(data) - at)
        more = at + size < len(data)
        out += words((0x8000 if more else 0) | size) + data[at:at + size]
        at += size
        if not more:
            return out


def dib(width, height, bits, colours):
    stride = (width * bits + 31) // 32 * 4
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 0, 0, colours, 0)
    return head + bytes(range(4 * colours)) + bytes((i * 37) % 256 for i in range(stride * height))


def bitmap(type_byte, data, part=0x7FFF):
    return long_primitive(words(18, 0) + pos(240, 240) + pos(960, 720) + bytes([type_byte, 0, 0, 0]) + bytes(12)
                          + bytes([0, 1, 0, 0]) + data, part)


def raster(width, height, code=0xC1, part=0x7FFF, identifier=4):
    dots = bytes((i * 29) % 256 for i in range((width + 7) // 8 * height))
    return long_primitive(words(identifier, 0) + pos(240, 240) + pos(960, 720) + pos(240, 720) + words(0)
                          + bytes([0xF9, code]) + struct.pack(">HH", width, height) + dots, part)


escape8 = words(0x6026, 8, 0, 0x0200)
g_images = (escape8 + bitmap(0xF0, dib(5, 3, 1, 2), 30) + bitmap(0xF0, dib(5, -3, 8, 3))
            + bitmap(0xF0, dib(5, 3, 24, 0)) + bitmap(0xF2, bytes(20)))
p_images = escape8 + raster(12, 9, part=20) + raster(33, 4, 0xF1) + raster(8, 8, identifier=5)
seeds.append(("overlay_draw_fuzz/record_form_3_bitmaps", bytes([0x12, 0]) + picture(3, g_images, colours)))
seeds.append(("overlay_draw_fuzz/record_form_1_rasters", bytes([0x02, 0]) + picture(1, p_images)))
seeds.append(("overlay_draw_fuzz/record_form_1_rasters_y_down", bytes([0x12, 0]) + picture(1, p_images)))
# overlay_image_fuzz: a byte choosing the decoder (bits 0-1) and for raster
# images the logical placement (bit 2) and y upward (bit 3), for raster
# commands the printer's resolution (bits 2-3), then the elements.
for name, which, data in (("bitmap_dib_1", 0, bitmap(0xF0, dib(5, 3, 1, 2))), ("bitmap_dib_24", 0, bitmap(0xF0, dib(3, -2, 24, 0))),
                          ("bitmap_type_3", 0, bitmap(0xF2, bytes(20))),
                          ("bitmap_rle8", 0, bitmap(0xF0, struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 8, 1, 16, 0, 0, 2, 0)
                                                    + bytes(8) + bytes([0, 2, 2, 0, 2, 1, 0, 0, 1, 1, 0, 3, 0, 1, 0, 0, 0, 1]))), ("dot_image", 1, escape8 + raster(7, 10, 0xB3)),
                          ("raster_partitions", 2, escape8 + raster(12, 9, part=20)), ("raster_0xF1", 2, raster(33, 4, 0xF1)),
                          ("raster_logical_y_up", 2 | 4 | 8, raster(33, 4, 0xC3, part=7)),
                          ("commands_240", 3, escape8 + raster(33, 7, 0xB1, part=9)),
                          ("commands_400", 3 | 4, raster(31, 4, 0xC1)), ("commands_160", 3 | 8, raster(47, 31, 0xC4, part=40))):
    seeds.append((f"overlay_image_fuzz/{name}", bytes([which]) + data))
for name, data in seeds:
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)

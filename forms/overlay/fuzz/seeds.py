# Made the seed overlays of the fuzz target, corpus/overlay_file_fuzz/
# (python3 seeds.py corpus/overlay_file_fuzz): two bytes of buffer size (in
# steps of four bytes above 250), then the file. A P overlay of each record
# form and a G overlay of two members.
import struct
import sys

EBCDIC_P = bytes([0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xD7, 0x5C, 0x5C])
EBCDIC_G = bytes([0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xC7, 0x5C, 0x5C])


def header(tag, body_length=0):
    h = bytearray(256)
    h[186:194] = tag
    h[214:218] = bytes([0xD7, 0xF2, 0xF4, 0xF0])
    h[230:234] = struct.pack(">I", body_length)
    return h


def picture(form):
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
    body += struct.pack(">HH", 0x1022, 1) + struct.pack(">HHHH", 0x6026, 68, 0, 2) + b"\0\0"
    body += struct.pack(">HHHH", 0x415F, 0x8000 | 24, 18, 0) + bytes(20)
    body += struct.pack(">H", 4) + bytes(4)
    body += struct.pack(">HHHHH", 0x4168, 0, 0, 100, 100) + struct.pack(">H", 0x00A0)
    lead = bytearray(128)
    lead[1:5] = struct.pack(">I", 12)
    return bytes(header(EBCDIC_P, len(body)) + lead + body)


def group():
    g = header(EBCDIC_G)
    g[196] = 1
    return bytes(g + struct.pack(">IBBH", 24, 0xF1, 0, 2) + b"FORM01  FORM02  ")


out = sys.argv[1]
seeds = [
    ("p_overlay_record_form_1", picture(1)),
    ("p_overlay_record_form_2", picture(2)),
    ("p_overlay_record_form_3", picture(3)),
    ("g_overlay_two_members", group()),
]
for name, data in seeds:
    with open(f"{out}/{name}", "wb") as f:
        f.write(struct.pack(">H", 1000) + data)

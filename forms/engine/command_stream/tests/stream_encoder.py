#!/usr/bin/env python3
"""Encodes device command stream records from a text description.

Each input line is one record: the code, then by the code's form
  value and pair records: the 32-bit value (pair: then 8 hex digits),
  counted, fixed-block and short-counted records: the data in hex,
  headed records: the head in hex, a blank, the data in hex
  (the encoder writes the data length into the head),
  bare records: nothing.
A line "raw <hex>" copies bytes as they are. Numbers are little-endian.
"""
import struct
import sys

ESC, DEL = 27, 127
BARE = {3}
COUNTED = {7, 31, 91, 92, 99, 108, 112, 113}
FIXED = {33: 20, 34: 64, 101: 64, 110: 64, 35: 88, 40: 6, 41: 12, 68: 13, 107: 16, 111: 192}
HEADED = {66: (12, 2), 67: (44, 10), 69: (6, 4)}  # head size, offset of the 16-bit length
SHORT = {64}
PAIR = {114, 115}


def record(fields):
    if fields[0] == "raw":
        return bytes.fromhex(fields[1])
    code = int(fields[0])
    rest = fields[1:]
    head = bytes([ESC, code])
    if code in BARE:
        return head
    if code in COUNTED:
        data = bytes.fromhex(rest[0]) if rest else b""
        return head + struct.pack("<I", len(data)) + bytes([DEL]) + data
    if code in FIXED:
        data = bytes.fromhex(rest[0]) if rest else b""
        data = data.ljust(FIXED[code], b"\0")
        assert len(data) == FIXED[code], code
        return head + data + bytes([DEL])
    if code in SHORT:
        data = bytes.fromhex(rest[0]) if rest else b""
        return head + struct.pack("<HB", len(data), 0) + data + bytes([DEL])
    if code in HEADED:
        size, at = HEADED[code]
        block = bytearray(bytes.fromhex(rest[0]).ljust(size, b"\0"))
        data = bytes.fromhex(rest[1]) if len(rest) > 1 else b""
        struct.pack_into("<H", block, at, len(data))
        return head + bytes(block) + data + bytes([DEL])
    value = struct.pack("<i", int(rest[0], 0))
    if code in PAIR:
        return head + value + bytes([DEL]) + bytes.fromhex(rest[1])
    return head + value + bytes([DEL])


def main():
    with open(sys.argv[1]) as source, open(sys.argv[2], "wb") as out:
        for line in source:
            fields = line.split()
            if fields:
                out.write(record(fields))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Decodes a debug information file (.qdi) on its own, for the tests.

Walks the trailers from the end of the file and prints one line per unit,
program record and section, first unit of the file first:

  unit 20.1 0x20 QRVAN85 areas=2
  program kind=11 depth=0 id=1 name=PROG named=1 fixed=0 exits=0 calls=0
  section 1 S1 D301@10 E1

Section records: S<id> and E<id> program switches, C<class> other control
records, D<kind>@<line> statements, R<length> other data records.
Exits with status 1 and a line "damaged: ..." for a file it cannot read.
"""
import struct
import sys


class Damaged(Exception):
    pass


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def s16(b, at):
    return struct.unpack_from("<h", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def s32(b, at):
    return struct.unpack_from("<i", b, at)[0]


def pad4(n):
    return (n + 3) & ~3


def split_units(data):
    units = []
    end = len(data)
    while end != 0:
        if end < 4:
            raise Damaged("trailer")
        count = s32(data, end - 4)
        if count < 1 or count * 12 > 65535:
            raise Damaged("area count %d" % count)
        start = end - 4 - 4 * count
        if start < 0:
            raise Damaged("trailer")
        lengths = struct.unpack_from("<%dI" % count, data, start)
        if 0 in lengths or sum(lengths) > start:
            raise Damaged("area lengths")
        first = start - sum(lengths)
        areas, at = [], first
        for length in lengths:
            areas.append(data[at:at + length])
            at += length
        units.append(areas)
        end = first
    units.reverse()
    return units


def program_line(record, old):
    if old:
        kind, depth, pid = record[2], struct.unpack_from("b", record, 3)[0], s16(record, 4)
        pairs = [(s16(record, 18 + 4 * j), s16(record, 20 + 4 * j)) for j in range(3)]
        name = record[36:36 + s16(record, 34)]
    else:
        kind, depth, pid = record[4], struct.unpack_from("b", record, 5)[0], s16(record, 6)
        pairs = [(s32(record, 24 + 8 * j), u32(record, 28 + 8 * j)) for j in range(3)]
        name = record[60:60 + s16(record, 58)]
    named, entries = pairs[0]
    fixed = s16(record, entries) if entries and named > 0 else 0
    exits = pairs[1][0]
    calls = pairs[2][0] if pairs[2][1] else 0
    return "program kind=%d depth=%d id=%d name=%s named=%d fixed=%d exits=%d calls=%d" % (
        kind, depth, pid, name.decode("latin-1"), max(named, 0), fixed, exits, calls)


DATA_LENGTH = {  # section kind: (current form, old form) as (rule, offset or size)
    1: (("fixed", 24), ("fixed", 20)),
    2: (("fixed", 16), ("fixed", 16)),
    3: (("u16", 8), ("u16", 8)),
    4: (("name", 2), ("name", 6)),
    6: (("u16", 2), ("s16", 0)),
    7: (("u16", 2), ("u16", 2)),
    8: (("fixed", 10), ("fixed", 10)),
    9: (("fixed", 20), ("fixed", 20)),
    10: (("u16", 8), ("u16", 4)),
    11: (("fixed", 8), ("fixed", 8)),
    12: (("s32", 4), ("s16", 2)),
    13: (("fixed", 16), ("fixed", 12)),
    14: (("u16", 2), ("u16", 2)),
    15: (("u16", 2), None),
    16: (("u16", 2), None),
}


def data_length(kind, record, old):
    rule = DATA_LENGTH.get(kind)
    if rule is None or rule[1 if old else 0] is None:
        raise Damaged("section kind %d" % kind)
    form, value = rule[1 if old else 0]
    length = {"fixed": lambda: value,
              "u16": lambda: u16(record, value),
              "s16": lambda: s16(record, value),
              "s32": lambda: s32(record, value),
              "name": lambda: 8 + pad4(u16(record, value))}[form]()
    if length <= 0:
        raise Damaged("record length")
    return length


def decode_unit(areas, out):
    a0 = areas[0]
    if len(a0) < 48 or a0[:8] != b"MORVEL  ":
        raise Damaged("area 0")
    major, minor = u16(a0, 36), u16(a0, 38)
    old = (major, minor) == (10, 3)
    out.append("unit %d.%d 0x%02x %s areas=%d" % (major, minor, a0[19], a0[8:19].decode("latin-1").rstrip(),
                                                 len(areas)))
    at = 72 + pad4(s16(a0, 44)) + pad4(s16(a0, 46)) + pad4(s16(a0, 70))
    for _ in range(s32(a0, 40)):
        length = s16(a0, at) if old else s32(a0, at)
        if length <= 0 or at + length > len(a0):
            raise Damaged("program record")
        out.append(program_line(a0[at:at + length], old))
        at += length
    # The sections follow in area 0 (old form) or start area 1; a record
    # that ends an area is followed by the start of the next one.
    pieces = [a0[at:]] + list(areas[1:])
    index, pos = 0, 0

    def current():
        return pieces[index] if index < len(pieces) else b""

    def step(n):
        nonlocal index, pos
        pos += n
        if pos >= len(current()):
            index, pos = index + 1, 0

    def skip_empty():
        nonlocal index, pos
        while index < len(pieces) and pos >= len(pieces[index]):
            index, pos = index + 1, 0

    def control_length(first):
        return 24 if (not old and first & 0x04) else 20

    skip_empty()
    while index < len(pieces) and pos < len(current()):
        b = current()
        if (b[pos] >> 3) & 7 == 0:
            break
        kind = u16(b, pos + 2)
        line = ["section %d" % kind]
        step(control_length(b[pos]))
        while True:
            b = current()
            if pos >= len(b):
                raise Damaged("section %d unended" % kind)
            first = b[pos]
            if first & 0x80:
                klass = (first >> 3) & 7
                if klass == 2 or kind in (2, 10, 15):
                    break
                if klass == 4:
                    line.append(("E" if first & 0x40 else "S") + str(s16(b, pos + 2)))
                else:
                    line.append("C%d" % klass)
                step(control_length(first))
                continue
            length = data_length(kind, b[pos:], old)
            if kind == 1:
                line_number = u16(b, pos + 8) if old else u32(b, pos + 8)
                line.append("D%d@%d" % (u16(b, pos + 2), line_number))
            else:
                line.append("R%d" % length)
            step(length)
        out.append(" ".join(line))
        step(control_length(current()[pos]))


def main():
    data = open(sys.argv[1], "rb").read()
    out = []
    try:
        if len(data) < 40 or data[:8] != b"MORVEL  ":
            raise Damaged("header")
        for areas in split_units(data):
            decode_unit(areas, out)
    except (Damaged, struct.error, IndexError) as damage:
        print("\n".join(out))
        print("damaged: %s" % damage)
        return 1
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())

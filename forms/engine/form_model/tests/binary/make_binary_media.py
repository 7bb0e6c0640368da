#!/usr/bin/env python3
"""Writes the binary medium fixtures of the form model's tests (and the
seeds of the binary medium fuzz target) from a description of each file.

A file is the header's parameter items, then records: byte 1, the record
kind, the big-endian length of the fixed part, the fixed part, the
record's parameter items. An item is its type (2 value, 10 header value,
3 or 4 skip), the parameter id, the big-endian length and the value;
0xFF is a filler byte. Every number in a value is big-endian.

Run from anywhere: python3 make_binary_media.py [folder]."""
import os
import struct
import sys


def item(pid, value, kind=2):
    return struct.pack(">BBH", kind, pid, len(value)) + value


def words(*values):
    return b"".join(struct.pack(">H", v) for v in values)


def record(kind, fixed=b"", *items):
    return struct.pack(">BBH", 1, kind, len(fixed)) + fixed + b"".join(items)


def name(text):
    return text.encode("ascii").ljust(8, b" ")


def header(level=1, extra=b""):
    return item(0, struct.pack(">I", 1)) + item(6, words(level)) + extra


def layout(lines=66, columns=136, form_type=1):
    return record(2, b"", item(2, words(lines, columns)), item(3, words(form_type)))


# Line 1 of the form is line 10 in tenths, column 1 column 10.
def field(label, length, item_type=1, *more):
    return record(11, name(label), item(2, words(item_type, length, 0)), *more)


def place(label, line, column, *more):
    return record(30, name(label), item(2, words(line * 10, column * 10)), item(6, words(3)), *more)


END = record(100)

# The sample form: fields D (line 1, column 3, 4 bytes) and H (line 1,
# column 31), the literal TITLE at line 3, column 11; the same as the
# formdefs form the tests write beside it.
SAMPLE = (header() + record(1, b"", item(1, b"SAMPLEB\0")) + layout()
          + record(4, b"", item(2, words(1)), item(24, bytes([1, 255, 0, 0])), item(24, bytes([2, 0, 0, 255])))
          + field("D", 4) + field("H", 4) + record(14, name("T1"), item(2, b"TITLE\0"))
          + place("D", 1, 3) + place("H", 1, 31) + place("T1", 3, 11) + END)

BODIES_LAYOUT = record(2, b"", item(2, words(40, 80)), item(3, words(2)), item(4, words(3)))


def group(code, label, *more):
    return record(20, b"", item(2, words(code) + name(label)), *more)


def figure(shape, *more):
    return record(40, b"", item(2, words(shape)), item(3, words(10, 20, 30, 40)), *more)


GROUPS = (header() + layout() + field("D", 4) + field("H", 4)
          + group(2, "DET", item(3, words(1))) + place("D", 2, 3) + figure(1, item(5, words(2)))
          + record(22, b"", item(1, name("PROG"))) + record(21)
          + group(3, "HEAD") + place("H", 1, 31) + record(21)
          + figure(5, item(15, words(255, 3))) + END)

ATTRIBUTES = (header() + layout()
              + record(4, b"", item(4, words(255) + b"Gothic\0"), item(45, words(3, 2)),
                       item(25, struct.pack(">II", 1, 2)), item(25, struct.pack(">II", 3, 4)))
              + field("D", 4)
              + place("D", 1, 3, item(3, words(255) + b"Mincho\0"), item(4, words(255) + b"cut"),
                      item(20, words(3)), item(35, words(2)), item(51, words(8)), item(58, words(4)),
                      item(65, words(6))) + END)

FIXTURES = {
    "groups": GROUPS,
    "body_first": field("D", 4) + place("D", 1, 3),
    "head_and_bodies": (header() + record(2, b"", item(2, words(40, 80)), item(3, words(3)), item(5, words(6)),
                                          item(6, words(5)), item(7, words(2)), item(8, words(10)))
                        + group(3, "HEAD") + record(21)
                        + group(4, "BODY", item(3, words(2)), item(6, words(12))) + record(21) + END),
    "attributes": ATTRIBUTES,
    "field_in_group": header() + layout() + group(2, "DET") + field("D", 4) + record(21),
    "sample": SAMPLE,
    "exact_end": header() + layout() + field("D", 4),
    "cut_item": (header() + layout() + field("D", 4))[:-3],
    "cut_record_head": header() + layout() + b"\x01\x0b",
    "header_item_in_header": header(extra=item(7, words(1), kind=10)) + layout() + END,
    "header_item_in_record": header() + layout() + record(11, name("D"), item(2, words(1, 4, 0), kind=10)),
    "short_type5": header() + layout() + record(11, name("D"), item(2, words(1))) + field("E", 4),
    "repeated_field": header() + layout(form_type=3) + field("D", 4) + place("D", 1, 3) + place("D", 5, 3),
    "placed_twice": header() + layout() + field("D", 4) + place("D", 1, 3) + place("D", 5, 3),
    "line_range": (header() + layout(lines=10)
                   + record(9, b"", item(2, words(0)), item(3, words(4)), item(4, words(2)))
                   + record(9, b"", item(2, words(8)), item(3, words(99)), item(4, words(3)))),
    "control_level_17": header() + layout() + field("D", 4) + place("D", 1, 3, item(61, words(17))),
    "control_level_16": header() + layout() + field("D", 4) + place("D", 1, 3, item(61, words(16))),
    "gap_field": header() + layout() + field("A", 3) + field("GAP", 5, 12) + field("B", 2),
    "level_5": header(level=5) + layout(),
    "level_4": header(level=4) + layout(),
    "unknown_record": header() + layout() + record(99),
    "stray_byte": header() + layout() + b"\x07" + END,
    "fillers_and_skips": header() + b"\xff\xff" + layout() + item(5, b"abc", kind=3) + b"\xff" + END,
    "id_bit_7": header() + layout() + record(11, name("D"), item(0x85, words(1))),
    "long_value": header() + layout() + record(1, b"", item(1, b"N" * 4093)),
    "unknown_field": header() + layout() + place("NOSUCH", 1, 1),
    "zero_item_type": header() + layout() + b"\x00\x01\x00\x00",
    # A bodies form of 40 lines, the bodies from line 3: three bodies of 5
    # lines, then the tail, which comes before the body group here.
    "bodies_tail": (header() + record(2, b"", item(2, words(40, 80)), item(3, words(2)), item(4, words(3)))
                    + group(5, "TAIL", item(4, words(2, 9))) + record(21)
                    + group(4, "BODY", item(3, words(5)), item(6, words(3))) + record(21) + END),
    # A bodies form of 40 lines whose three bodies of 5 lines start at line
    # 3: the repeated field AMT, the field NOTE, the literal L1 and the box
    # BOX are placed in the body group BOD, with a figure; the tail group
    # follows it.
    "bodies": (header() + BODIES_LAYOUT
               + field("H", 3) + field("AMT", 4, 1, item(14, words(1))) + field("NOTE", 2)
               + record(14, name("L1"), item(2, b"EACH\0")) + field("BOX", 2, 8)
               + group(3, "HEAD") + place("H", 1, 5) + record(21)
               + group(4, "BOD", item(3, words(5)), item(6, words(3)))
               + place("AMT", 3, 5) + place("L1", 3, 20) + place("NOTE", 4, 10) + place("BOX", 5, 1)
               + figure(1) + record(21)
               + group(5, "TAIL") + record(21) + END),
    # A field a bodies form leaves out (id 14 = 2) between H and the
    # repeated AMT, placed in the head and in the body group.
    "bodies_left_out": (header() + BODIES_LAYOUT
                        + field("H", 3) + field("OUT", 5, 1, item(14, words(2))) + field("AMT", 4, 1, item(14, words(1)))
                        + group(3, "HEAD") + place("H", 1, 5) + place("OUT", 1, 20) + record(21)
                        + group(4, "BOD", item(3, words(5)), item(6, words(3)))
                        + place("AMT", 3, 5) + place("OUT", 4, 5) + record(21) + END),
    "bodies_six_letter_field": (header() + BODIES_LAYOUT + field("AMOUNT", 4, 1, item(14, words(1)))),
    "bodies_six_letter_group": (header() + BODIES_LAYOUT + group(4, "BODIES", item(6, words(2))) + record(21)),
    "bodies_two_body_groups": (header() + BODIES_LAYOUT + group(4, "B", item(6, words(2))) + record(21)
                               + group(104, "C", item(6, words(2))) + record(21)),
    # The list area: eleven pairs (id 25) of which ten are kept, the single
    # value beside them not taken; then a list of single values (id 40).
    "list_pairs": (header() + layout()
                   + record(4, b"", *[item(25, struct.pack(">II", n, 100 + n)) for n in range(1, 12)],
                   item(40, b"one")) + END),
    "list_singles": header() + layout() + record(4, b"", item(40, b"first"), item(40, b"2nd")) + END,
    # Group codes: 108 a control heading with data after its name, 50 a code
    # no row names, whose height the record gives in vain.
    "group_codes": (header() + layout(lines=20)
                    + group(108, "CTL", item(3, words(2))) + record(21)
                    + record(20, b"", item(2, words(108) + name("CTL2") + b"XY")) + record(21)
                    + group(50, "ODD", item(3, words(4))) + record(21) + END),
    # Initial values (id 4): D a literal of no bytes, E spaces, F zeros.
    "initial_values": (header() + layout() + field("D", 4, 1, item(4, words(4))) + field("E", 3, 1, item(4, words(1)))
                       + field("F", 2, 1, item(4, words(2))) + END),
    # Drawing items: a picture (type 9) with its three texts and fixed image
    # number, a type-13 item without them, a type-8 item.
    "drawing_items": (header() + layout()
                      + field("PIC", 4, 9, item(5, b"a.bmp\0"), item(6, b"dir\0"), item(7, b"x"),
                              item(15, struct.pack(">I", 7)))
                      + field("BAR", 2, 13) + field("BOX", 2, 8) + END),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for label, data in FIXTURES.items():
        with open(os.path.join(folder, label + ".bmd"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()

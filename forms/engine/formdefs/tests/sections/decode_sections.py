#!/usr/bin/env python3
"""Decodes the converted sections that the section dump test writes.

Each line of sections.txt names a case: its source section (<name>.src,
big-endian, in the source code kind) and its converted section (<name>.out,
little-endian, in the target code kind). Both are walked by the layouts of
make_fixtures.py, independently of the library; every text of the converted
section must read, through Python's codecs, as the same characters as the
source's text.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import make_fixtures  # noqa: E402

CODECS = {3: "euc_jp", 4: "cp932", 5: "utf-16-be", 6: "utf-16-le"}
LAYOUTS = make_fixtures.LAYOUT_MAP


def size(layout):
    return LAYOUTS[layout][0]


def int16(data, at, little):
    return struct.unpack_from("<H" if little else ">H", data, at)[0]


def strip_text(text, kind):
    """The text without its zero padding (in 2-byte units for UCS-2)."""
    if kind in (5, 6):
        for at in range(0, len(text) - 1, 2):
            if text[at] == 0 and text[at + 1] == 0:
                return text[:at]
        return text
    return text.rstrip(b"\0")


def strings(data, kind, little):
    """Section 34: head (L93), elements (L94) whose int16 at +2 addresses a
    0x00-ended string (two zero bytes for UCS-2)."""
    count = (int16(data, 0, little) - size(93)) // size(94)
    found = []
    for i in range(count):
        at = int16(data, size(93) + size(94) * i + 2, little)
        end = at
        unit = 2 if kind in (5, 6) else 1
        while data[end:end + unit] != b"\0" * unit:
            end += unit
        found.append(data[at:end])
    total = int16(data, 2, little)
    assert total % 4 == 0, total
    return found


def records(data, kind, little):
    """Section 62: L155 records (int16 at +0: 4 + text area), then the text."""
    found, at = [], 0
    while at < len(data):
        length = int16(data, at, little)
        assert length >= 4 and at + length <= len(data), (at, length)
        found.append(strip_text(data[at + size(155):at + length], kind))
        at += length
    return found


def names(data, kind, little):
    """Section 21: L45, a length byte, the name; four 0xFF bytes end them."""
    found, at = [], 0
    while at < len(data) and data[at:at + 4] != b"\xff" * 4:
        n = data[at + size(45)]
        text = data[at + size(45) + 1:at + size(45) + 1 + n]
        assert data[at] == size(45) + 1 + n, (at, data[at], n)
        found.append(strip_text(text, kind))
        at += size(45) + 1 + n
    return found


def long_texts(data, kind, little):
    """Section 30: the head (L62), whose byte 1 bits 7, 6 and 5 mark texts
    addressed at +4, +6 and +8; each an int16 length and the text."""
    found = []
    for bit, field in ((0x80, 4), (0x40, 6), (0x20, 8)):
        if data[1] & bit:
            at = int16(data, field, little)
            assert at >= size(62), at
            found.append(data[at + 2:at + 2 + int16(data, at, little)])
    return found


DECODERS = {34: strings, 62: records, 21: names, 30: long_texts}


def main():
    folder = sys.argv[1]
    failures = 0
    with open(os.path.join(folder, "sections.txt")) as manifest:
        lines = [line.split() for line in manifest if line.strip()]
    assert lines, "no converted sections"
    for name, section, source, target in lines:
        section, source, target = int(section), int(source), int(target)
        with open(os.path.join(folder, name + ".src"), "rb") as f:
            before = DECODERS[section](f.read(), source, False)
        with open(os.path.join(folder, name + ".out"), "rb") as f:
            after = DECODERS[section](f.read(), target, True)
        expected = [t.decode(CODECS[source]) for t in before]
        got = [t.decode(CODECS[target]) for t in after]
        if expected != got or not expected:
            print(f"{name}: {expected!r} became {got!r}")
            failures += 1
    print(f"{len(lines)} converted sections decoded, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

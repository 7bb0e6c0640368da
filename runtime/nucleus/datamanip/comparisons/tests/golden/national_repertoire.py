#!/usr/bin/env python3
"""Writes the national repertoire of the Unicode class test as ranges of
UTF-16 code units (../../national_repertoire.inc): the CJK unified
ideographs U+4E00-U+9FFF that Windows code page 932 (JIS X 0208 and the NEC
and IBM extensions) or EUC-JP's JIS X 0212 plane can encode, by Python's
cp932 and euc_jp codecs, and the fixed ranges of the other units. Run by
hand; the build does not need Python.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'national_repertoire.inc')

OTHER_RANGES = """0000-007F 00A0-017F 0192 01CD-01DC 01F5 01FA-01FF 0250-02A8 02C6-02C7 02C9 02D8-02DD 0374-0375 037A
037E 0384-038A 038C 038E-03A1 03A3-03CE 0401-040C 040E-044F 0451-045C 045E-0486 0490-04C4 04C7-04C8 04CB-04CC
04D0-04EB 04EE-04F5 04F8-04F9 1E80-1E85 1EF2-1EF3 2000-2015 2017-202E 2030-2046 2070 2074-208E 20A0-20AA
2100-2138 2153-2182 2190-21EA 2200-22F1 2302 2310 2312 2320-2321 2460-24EA 2500-2595 25A0-25EF 2600-2613
261A-266F 2701-2704 2706-2709 270C-2727 2729-274B 274D 274F-2752 2756 2758-275E 2761-2767 2776-2794 2798-27AF
27B1-27BE 3000-3020 3030-3037 3041-3094 309B-309E 30A1-30FE 3220-3243 3280-32B0 32C0-32CB 32D0-32FE 3300-3376
337B-33DD 33E0-33FE E000-F8FF F929 F9DC FA0E-FA2D FB01-FB02 FEFF FF01-FF5E FF61-FF9F FFE0-FFE5 FFE8-FFEE"""


def cjk_units():
    units = set()

    def add(raw, codec):
        try:
            text = raw.decode(codec)
        except UnicodeDecodeError:
            return
        units.update(ord(c) for c in text if 0x4E00 <= ord(c) <= 0x9FFF)

    for lead in range(0x81, 0x100):
        for trail in range(0x40, 0x100):
            add(bytes([lead, trail]), 'cp932')
    for row in range(0xA1, 0xFF):
        for cell in range(0xA1, 0xFF):
            add(bytes([0x8F, row, cell]), 'euc_jp')
    return units


def ranges_of(units):
    out = []
    for u in sorted(units):
        if out and out[-1][1] == u - 1:
            out[-1][1] = u
        else:
            out.append([u, u])
    return out


def main():
    other = []
    for item in OTHER_RANGES.split():
        first, _, last = item.partition('-')
        other.append([int(first, 16), int(last or first, 16)])
    cjk = cjk_units()
    assert len(other) == 82 and sum(b - a + 1 for a, b in other) == 9193
    assert len(cjk) == 12204
    ranges = sorted(other + ranges_of(cjk))
    with open(OUT, 'w') as f:
        f.write('// Written by tests/golden/national_repertoire.py; do not edit.\n')
        f.write('// First and last code unit of each admitted range, in order.\n')
        for i in range(0, len(ranges), 6):
            f.write(' '.join('{0x%04X, 0x%04X},' % tuple(r) for r in ranges[i:i + 6]) + '\n')


if __name__ == '__main__':
    main()

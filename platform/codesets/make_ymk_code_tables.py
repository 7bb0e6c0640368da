#!/usr/bin/env python3
"""Writes ymk_code_tables.inc: the double-byte tables of YMK, the maker's
EBCDIC-based Japanese code set, that both the conversion library stand-in and
the form definition reader's own-table converters use.

Run by hand after a change here; the output is committed beside this file:
    python3 make_ymk_code_tables.py > ymk_code_tables.inc

The tables:
- the exception table: YMK codes of symbols and box-drawing pieces that YMK
  keeps in its own rows, and the 22 kanji pairs that JIS X 0208-1983
  exchanged against the 1978 arrangement YMK keeps, to JIS codes;
- table A: YMK codes to EUC codes of the JIS X 0208 plane (the exception
  table in EUC form, YMK rows 0x71-0x7F to EUC rows 0xFA-0xFD, and further
  YMK codes mostly to JIS X 0208 kanji);
- table B: YMK codes to supplementary (0x8F plane) characters;
- the reverse tables of A and B, their exact inverses.
Codes that no table names follow the row rules of the converters.
"""
import sys

# Runs of the exception table: YMK codes first..last (one row) to the JIS
# codes from `jis` on.
SYMBOL_RUNS = [
    (0x76A7, 0x76A7, 0x224C), (0x76A8, 0x76A8, 0x2268), (0x76A9, 0x76A9, 0x2262), (0x76AA, 0x76AA, 0x2261),
    (0x76D1, 0x76D1, 0x2272), (0x76D3, 0x76D3, 0x2273), (0x7CC0, 0x7CC0, 0x283A), (0x7CC1, 0x7CC4, 0x2823),
    (0x7CC5, 0x7CC5, 0x2828), (0x7CC6, 0x7CC6, 0x282A), (0x7CC7, 0x7CC7, 0x2827), (0x7CC8, 0x7CC8, 0x2829),
    (0x7CC9, 0x7CC9, 0x282B), (0x7CCA, 0x7CCC, 0x2837), (0x7CCD, 0x7CCD, 0x2840), (0x7CCE, 0x7CCE, 0x283B),
    (0x7CD1, 0x7CD2, 0x2821), (0x7CE6, 0x7CE9, 0x282E), (0x7CF1, 0x7CF1, 0x2833), (0x7CF2, 0x7CF2, 0x2835),
    (0x7CF3, 0x7CF3, 0x2832), (0x7CF4, 0x7CF4, 0x2834), (0x7CF5, 0x7CF5, 0x2836), (0x7CF6, 0x7CF7, 0x282C),
    (0x7FA1, 0x7FA1, 0x283F), (0x7FA2, 0x7FA4, 0x283C), (0x7FD0, 0x7FD7, 0x223A), (0x7FD8, 0x7FD9, 0x224A),
    (0x7FDA, 0x7FDD, 0x224D), (0x7FDE, 0x7FE2, 0x225C), (0x7FE3, 0x7FE7, 0x2263), (0x7FE8, 0x7FE9, 0x2269),
    (0x7FEA, 0x7FEF, 0x2274), (0x7FF0, 0x7FF0, 0x227E),
]

EXCHANGED = [
    (0x3033, 0x724D), (0x3229, 0x7274), (0x3342, 0x695A), (0x3349, 0x5978), (0x3376, 0x635E), (0x3443, 0x5E75),
    (0x3452, 0x6B5D), (0x375B, 0x7074), (0x395C, 0x6268), (0x3C49, 0x6922), (0x3F59, 0x7057), (0x4128, 0x6C4D),
    (0x445B, 0x5464), (0x4557, 0x626A), (0x456E, 0x5B6D), (0x4573, 0x5E39), (0x4676, 0x6D6E), (0x4768, 0x6A24),
    (0x4930, 0x5B58), (0x4B79, 0x5056), (0x4C79, 0x692E), (0x4F36, 0x6446),
]


def cells(row, first=0xA1, last=0xFE):
    return [row << 8 | c for c in range(first, last + 1)]


def exception_table():
    table = {}
    for first, last, jis in SYMBOL_RUNS:
        for code in range(first, last + 1):
            table[code] = jis + (code - first)
    for a, b in EXCHANGED:
        table[a + 0x8080] = b
        table[b + 0x8080] = a
    assert len(table) == 115
    return table


def table_a(exceptions):
    a = {ymk: jis | 0x8080 for ymk, jis in exceptions.items()}
    # YMK rows 0x71-0x7F (outside the exception table) to the last cells of
    # EUC rows 0xFA-0xFD, in order.
    keys = [k for row in range(0x71, 0x80) for k in cells(row) if k not in a][:337]
    values = [v for row in range(0xFA, 0xFE) for v in cells(row)][-337:]
    a.update(zip(keys, values))
    # Further YMK codes of rows 0x43 and 0x44, and four of row 0xFD, to JIS
    # X 0208 kanji from EUC 0xD1CB on.
    keys = (cells(0x43, 0xEE) + cells(0x44))[:60] + cells(0xFD, 0xF1, 0xF4)
    values = (cells(0xD1, 0xCB) + cells(0xD2))[:64]
    a.update(zip(keys, values))
    assert len(a) == 516
    return a


def table_b(a):
    # Rows 0xA2 and 0xA8 (cells JIS X 0208-1978 leaves free), row 0xAF, and
    # rows 0xFA-0xFD less the cells table A holds.
    keys = (cells(0xA2, 0xBA, 0xEE) + cells(0xA8, 0xA1, 0xAC) + cells(0xAF, 0xA1, 0xCC) + cells(0xFA, 0xA1, 0xD6)
            + cells(0xFB) + cells(0xFC) + [k for k in cells(0xFD) if k not in a])
    assert len(keys) == 441
    fixed = {0xA2BA: 0xDCD0, 0xFAAC: 0xD4A1, 0xFDFE: 0xDCF5}
    free = [v for row in range(0xA3, 0xDD) for v in cells(row) if v >= 0xA3EE and v not in fixed.values()]
    others = iter(free)
    return {k: fixed[k] if k in fixed else next(others) for k in keys}


def check(a, b):
    assert min(a) == 0x43EE and max(a) == 0xFDF4
    assert min(b) == 0xA2BA and max(b) == 0xFDFE
    assert min(a.values()) == 0xA2BA and max(a.values()) == 0xFDFE
    assert min(b.values()) == 0xA3EE and max(b.values()) == 0xDCF5
    assert len(set(a.values())) == len(a) and len(set(b.values())) == len(b)
    assert not set(a) & set(b)
    for ymk, euc in [(0x43EE, 0xD1CB), (0x7FD3, 0xA2BD), (0xC5F3, 0xDEB9)]:
        assert a[ymk] == euc
    for ymk, euc in [(0xA2BA, 0xDCD0), (0xFAAC, 0xD4A1)]:
        assert b[ymk] == euc
    counts = [sum(1 for k in b if (k >> 8) in rows) for rows in ((0xA2, 0xA8), range(0xFA, 0xFE))]
    assert counts == [65, 332]


def emit(out, name, pairs):
    out.write(f"inline constexpr CodePair {name}[{len(pairs)}] = {{\n")
    items = [f"{{0x{k:04X}, 0x{v:04X}}}," for k, v in sorted(pairs)]
    for i in range(0, len(items), 6):
        out.write("    " + " ".join(items[i:i + 6]) + "\n")
    out.write("};\n")


def main():
    exceptions = exception_table()
    a = table_a(exceptions)
    b = table_b(a)
    check(a, b)
    out = sys.stdout
    out.write("// Written by make_ymk_code_tables.py beside this file; do not edit.\n")
    out.write("// Each table is sorted by its first member, for a search by halving.\n")
    emit(out, "kExceptionsByYmk", exceptions.items())
    emit(out, "kExceptionsByJis", [(j, y) for y, j in exceptions.items()])
    emit(out, "kTableA", a.items())
    emit(out, "kTableB", b.items())
    emit(out, "kReverseA", [(e, y) for y, e in a.items()])
    emit(out, "kReverseB", [(e, y) for y, e in b.items()])


if __name__ == "__main__":
    main()

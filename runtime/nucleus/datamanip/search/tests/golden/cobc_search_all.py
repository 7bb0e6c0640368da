#!/usr/bin/env python3
"""Asks GnuCOBOL (cobc) which occurrence SEARCH ALL finds in tables with
unique keys of every numeric and character form, and writes the tables,
the arguments a compiler would prepare and the answers as C++ cases for the
nucleus tests (../cobc_search_all.inc). Run by hand when the cases change;
the tests themselves do not need cobc.

Each case is one program: a table of occurrences (two filler bytes, then the
key), filled with MOVEs, written to a record file so the bytes can be read
back, then one SEARCH ALL per argument, showing the index or "N".

GnuCOBOL keeps an embedded sign of an ASCII zoned item as zone 0x3
(positive) or 0x7 (negative); this runtime's ASCII-type programs use 0x4
and 0x5, so those sign bytes are rewritten after reading the table.
"""
import os
import struct
import subprocess
import tempfile
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'cobc_search_all.inc')

KEY_SIGNED, KEY_LEADING, KEY_SEPARATE = 0x08, 0x04, 0x02
ASCENDING = 0x80

# name, picture and usage, type code, key length, scale, attributes,
# argument form, values (the table, in key order), searched values
CASES = [
    ('comp5 halfword', 'S9(4) COMP-5', 2, 2, 0, KEY_SIGNED, ('binary', 2),
     [-300, -7, 0, 5, 12, 999, 1200], [-300, 5, 1200, 6, -8, 1300]),
    ('comp5 word, argument 8 bytes', 'S9(9) COMP-5', 2, 4, 0, KEY_SIGNED, ('binary', 8),
     [-123456789, -1, 0, 65536, 70000, 987654321], [-1, 65536, 987654321, 1, 65535]),
    ('comp big-endian halfword, argument 4 bytes', 'S9(4) COMP', 1, 2, 0, KEY_SIGNED, ('binary', 4),
     [-9999, -256, -1, 0, 1, 255, 256, 9999], [-256, 255, 256, 9999, 2, -2]),
    ('comp big-endian doubleword', 'S9(18) COMP', 1, 8, 0, KEY_SIGNED, ('binary', 8),
     [-(10**17), -5, 3, 2**40, 10**17 + 3], [-(10**17), 2**40, 10**17 + 3, 4]),
    ('packed signed with scale', 'S9(5)V99 COMP-3', 8, 4, 2, KEY_SIGNED, ('packed', 4),
     [Decimal('-999.99'), Decimal('-5.5'), Decimal('0'), Decimal('0.01'), Decimal('123.45'), Decimal('99999.99')],
     [Decimal('-5.5'), Decimal('0'), Decimal('99999.99'), Decimal('0.02'), Decimal('-999.98')]),
    ('packed unsigned, argument shorter', '9(5) COMP-3', 8, 3, 0, 0, ('packed', 2),
     [1, 7, 45, 999, 12345], [7, 45, 999, 46]),
    ('zoned trailing embedded, packed argument', 'S9(3)V9', 12, 4, 1, KEY_SIGNED, ('packed', 3),
     [Decimal('-99.9'), Decimal('-1.2'), Decimal('0'), Decimal('1.2'), Decimal('45.6'), Decimal('999.9')],
     [Decimal('-1.2'), Decimal('1.2'), Decimal('999.9'), Decimal('-45.6'), Decimal('1.3')]),
    ('zoned leading embedded', 'S9(4) SIGN LEADING', 12, 4, 0, KEY_SIGNED | KEY_LEADING, ('packed', 3),
     [-4000, -12, 0, 12, 3999], [-12, 12, 3999, 13]),
    ('zoned trailing separate', 'S9(4) SIGN TRAILING SEPARATE', 12, 5, 0, KEY_SIGNED | KEY_SEPARATE, ('packed', 3),
     [-4000, -12, 0, 12, 3999], [-4000, 0, 12, -13]),
    ('zoned leading separate', 'S9(4) SIGN LEADING SEPARATE', 12, 5, 0,
     KEY_SIGNED | KEY_SEPARATE | KEY_LEADING, ('packed', 3), [-4000, -12, 0, 12, 3999], [-12, 3999, 14]),
    ('zoned unsigned', '9(6)', 12, 6, 0, 0, ('packed', 4), [0, 10, 999, 123456, 999999], [10, 123456, 11]),
    ('double key, double argument', 'COMP-2', 17, 8, 0, 0, ('double', 8),
     [-123456789.5, -2.5, 0.0, 0.125, 3.0, 2500000000.0], [-2.5, 0.125, 2500000000.0, 0.25]),
    ('single key, single argument', 'COMP-1', 16, 4, 0, 0, ('single', 4),
     [-2.5, 0.0, 0.5, 1024.0], [-2.5, 1024.0, 0.75]),
    ('binary key, double argument', 'S9(9) COMP-5', 2, 4, 2, KEY_SIGNED, ('double', 8),
     [Decimal('-12.34'), Decimal('0'), Decimal('0.5'), Decimal('7.25')], [Decimal('0.5'), Decimal('7.25'), Decimal('7.3')]),
    ('packed key, double argument', 'S9(7) COMP-3', 8, 4, 0, KEY_SIGNED, ('double', 8),
     [-1000000, -3, 4, 5000000], [-3, 5000000, 6]),
    ('zoned key, double argument', 'S9(3)V99', 12, 5, 2, KEY_SIGNED, ('double', 8),
     [Decimal('-1.5'), Decimal('0.25'), Decimal('2.75'), Decimal('100.5')], [Decimal('-1.5'), Decimal('2.75'), Decimal('2.7')]),
    ('characters, argument of the key length', 'X(4)', 0, 4, 0, 0, ('chars', 4),
     ['AAAA', 'BBBB', 'CCCC', 'DDDD', 'EEEE', 'FFFF', 'GGGG'], ['AAAA', 'DDDD', 'GGGG', 'CCCD', 'A']),
    ('characters, shorter argument padded', 'X(4)', 0, 4, 0, 0, ('chars', 2),
     ['AB', 'ABC', 'B', 'BA', 'ZZZZ'], ['AB', 'B', 'BA', 'ZZ']),
    ('characters, longer argument', 'X(3)', 0, 3, 0, 0, ('chars', 5),
     ['ABC', 'ABD', 'XYZ'], ['ABC', 'ABD', 'XYZ', 'ABCD']),
]

DESCENDING_TWINS = ['comp5 halfword', 'packed signed with scale', 'characters, argument of the key length',
                    'double key, double argument', 'zoned trailing separate']


def literal(value, kind):
    if kind == 'chars':
        return '"%s"' % value
    if isinstance(value, float):
        return repr(value) if value != int(value) else '%d' % value
    return str(value)


def program(picture, count, values, searched, order, argument_size=0):
    lines = [
        '       IDENTIFICATION DIVISION.',
        '       PROGRAM-ID. T.',
        '       ENVIRONMENT DIVISION.',
        '       INPUT-OUTPUT SECTION.',
        '       FILE-CONTROL.',
        '           SELECT F ASSIGN TO "table.bin" ORGANIZATION SEQUENTIAL.',
        '       DATA DIVISION.',
        '       FILE SECTION.',
        '       FD F.',
        '       01 R PIC X(4000).',
        '       WORKING-STORAGE SECTION.',
        '       01 N PIC 9(4).',
        '       01 A PIC X(%d).' % max(argument_size, 1),
        '       01 TBL.',
        '          05 ENT OCCURS %d %s KEY IS K INDEXED BY IX.' % (count, order),
        '             10 FILLER PIC XX VALUE "..".',
        '             10 K PIC %s.' % picture if not picture.startswith('COMP') else '             10 K %s.' % picture,
        '       PROCEDURE DIVISION.',
    ]
    for i, v in enumerate(values, 1):
        lines.append('           MOVE %s TO K(%d).' % (literal(v, kind_of(picture)), i))
    lines += ['           MOVE SPACES TO R. MOVE TBL TO R.',
              '           OPEN OUTPUT F. WRITE R. CLOSE F.']
    for v in searched:
        # Character arguments go through an item of the argument's length:
        # GnuCOBOL refuses a literal longer than the key.
        if kind_of(picture) == 'chars':
            lines.append('           MOVE %s TO A.' % literal(v, 'chars'))
        lines += ['           SEARCH ALL ENT AT END DISPLAY "N"',
                  '             WHEN K(IX) = %s' % (
                      'A' if kind_of(picture) == 'chars' else literal(v, kind_of(picture))),
                  '               SET N TO IX DISPLAY N',
                  '           END-SEARCH.']
    lines.append('           STOP RUN.')
    return '\n'.join(lines) + '\n'


def kind_of(picture):
    return 'chars' if picture.startswith('X') else 'number'


def run(source):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, 't.cob'), 'w') as f:
            f.write(source)
        subprocess.run(['cobc', '-x', '-o', 't', 't.cob'], cwd=d, check=True)
        out = subprocess.run(['./t'], cwd=d, check=True, capture_output=True, text=True).stdout
        with open(os.path.join(d, 'table.bin'), 'rb') as f:
            data = f.read()
    return data, out.split()


def packed(value, scale, size):
    n = int(Decimal(value).scaleb(scale))
    digits = str(abs(n)).rjust(2 * size - 1, '0')
    nibbles = [int(c) for c in digits] + [0xD if n < 0 else 0xC]
    return bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def argument(value, form, scale, type_code):
    kind, size = form
    if kind == 'binary':
        return 2, int(Decimal(value).scaleb(scale)).to_bytes(size, 'little', signed=True)
    if kind == 'packed':
        return 8, packed(value, scale, size)
    if kind == 'double':
        return 17, struct.pack('<d', float(value))
    if kind == 'single':
        return 16, struct.pack('<f', float(value))
    return 0, value.encode().ljust(size)[:size]


def fix_embedded_signs(key, attributes):
    """GnuCOBOL's ASCII sign zones 0x3/0x7 become this runtime's 0x4/0x5."""
    if not attributes & KEY_SIGNED or attributes & KEY_SEPARATE:
        return key
    key = bytearray(key)
    at = 0 if attributes & KEY_LEADING else len(key) - 1
    zone = key[at] >> 4
    key[at] = (0x50 if zone == 0x7 else 0x40) | (key[at] & 0x0F)
    return bytes(key)


def main():
    rows = []
    for name, picture, type_code, length, scale, attributes, form, values, searched in CASES:
        for descending in ([False, True] if name in DESCENDING_TWINS else [False]):
            table_values = list(reversed(values)) if descending else values
            source = program(picture, len(values), table_values, searched,
                             'DESCENDING' if descending else 'ASCENDING', form[1])
            data, answers = run(source)
            size = 2 + length
            table = b''
            for i in range(len(values)):
                occurrence = data[i * size:(i + 1) * size]
                if type_code == 12:
                    occurrence = occurrence[:2] + fix_embedded_signs(occurrence[2:], attributes)
                table += occurrence
            for value, answer in zip(searched, answers):
                argument_type, argument_bytes = argument(value, form, scale, type_code)
                expected = -1 if answer == 'N' else (int(answer) - 1) * size
                rows.append('    {"%s%s = %s", %d, %d, 0x%02X, 0x%02X, %d, %d, %d, %d, "%s", "%s", %d},' % (
                    name, ' (descending)' if descending else '', value, type_code, argument_type, attributes,
                    0 if descending else ASCENDING, scale, length, size, len(values), table.hex(),
                    argument_bytes.hex(), expected))
    with open(OUT, 'w') as f:
        f.write('// Written by golden/cobc_search_all.py from GnuCOBOL %s; do not edit.\n' %
                subprocess.run(['cobc', '--version'], capture_output=True, text=True).stdout.split('\n')[0])
        f.write('// name, key type, argument type, key attributes, search flags, scale, key length,\n'
                '// occurrence size, occurrences, table bytes, argument bytes, displacement or -1\n')
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Asks GnuCOBOL (cobc) what COBOL MOVE rules make of the conversion moves,
and writes them as cobc_moves.inc for the C++ tests:

  - 32-bit integers (PIC S9(9) COMP-5) moved into zoned, packed and binary
    items of every shape;
  - texts read by FUNCTION NUMVAL and stored (truncated) into such items;
  - zoned, packed and binary items moved into PIC S9(9) COMP-5 and into an
    edited item that shows their text form.

Each numeric result is shown through PIC S9(18)V9(18) SIGN LEADING SEPARATE,
so the bytes of GnuCOBOL's own sign conventions never matter.

    python3 cobc_moves.py > ../cobc_moves.inc
"""
import os
import random
import subprocess
import tempfile

rng = random.Random(2031)

KINDS = {
    'kZonedSigned': ('S', 'DISPLAY'), 'kZonedUnsigned': ('', 'DISPLAY'),
    'kPackedSigned': ('S', 'COMP-3'), 'kPackedUnsigned': ('', 'COMP-3'),
    'kBinarySigned': ('S', 'COMP'), 'kBinaryUnsigned': ('', 'COMP'),
}


def picture(kind, digits, scale):
    sign, usage = KINDS[kind]
    integers = digits - scale
    text = sign + (f'9({integers})' if integers else '')
    if scale:
        text += f'V9({scale})'
    if not integers:
        text = sign + f'V9({scale})'
    return f'PIC {text} {usage}'


def shape():
    digits = rng.randint(1, 18)
    return rng.choice(list(KINDS)), digits, rng.randint(0, digits)


def scaled_value(digits, signed):
    value = rng.randint(0, 10 ** rng.randint(1, digits) - 1)
    return -value if signed and rng.random() < 0.5 else value


def value_clause(value, scale):
    sign = '-' if value < 0 else ''
    digits = str(abs(value)).rjust(scale + 1, '0')
    return sign + (digits[:-scale] + '.' + digits[-scale:] if scale else digits)


def cases():
    out = []
    integers = [0, 7, -7, 42, -1000, 123456, -123456, 99999999, 999999999, -999999999]
    integers += [rng.randint(-999999999, 999999999) for _ in range(20)]
    for value in integers:
        out.append(('kInteger32', 0, 0, str(value)) + shape())
    texts = ['-0.001', '0.005', '12.5', '-12.5', '1.2345', '12345.678', '  +.5', '0012.3400', '-0', '7',
             '123456789012345678', '-.000000000000000001']
    for _ in range(20):
        digits = rng.randint(1, 18)
        scale = rng.randint(0, digits)
        texts.append(value_clause(scaled_value(digits, True), scale))
    for text in texts:
        out.append(('kText', len(text), 0, text) + shape())
    for _ in range(40):
        kind, digits, scale = shape()
        if digits - scale > 9:
            scale = digits - 9
        value = scaled_value(digits, kind.endswith('Signed') and 'Unsigned' not in kind)
        out.append((kind, digits, scale, str(value), 'kInteger32', 0, 0))
        out.append((kind, digits, scale, str(value), 'kText', 40, 0))
    return out


def program(rows):
    data, procedure = [], []
    for i, (skind, sdigits, sscale, svalue, tkind, tdigits, tscale) in enumerate(rows):
        if skind == 'kInteger32':
            data.append(f'       01 S{i} PIC S9(9) COMP-5 VALUE {svalue}.')
        elif skind != 'kText':
            data.append(f'       01 S{i} {picture(skind, sdigits, sscale)} VALUE {value_clause(int(svalue), sscale)}.')
        if tkind == 'kInteger32':
            data.append(f'       01 T{i} PIC S9(9) COMP-5.')
        elif tkind == 'kText':
            sign = '+' if skind in ('kZonedSigned', 'kPackedSigned', 'kBinarySigned') else ''
            integers = sdigits - sscale
            edited = sign + (f'9({integers})' if integers else '') + (f'.9({sscale})' if sscale else '')
            data.append(f'       01 T{i} PIC {edited}.')
        else:
            data.append(f'       01 T{i} {picture(tkind, tdigits, tscale)}.')
        if skind == 'kText':
            procedure.append(f'           COMPUTE T{i} = FUNCTION NUMVAL("{svalue}")')
        else:
            procedure.append(f'           MOVE S{i} TO T{i}')
        if tkind == 'kText':
            procedure.append(f'           DISPLAY "R" T{i} "|"')
        else:
            procedure.append(f'           MOVE T{i} TO SHOWN')
            procedure.append('           DISPLAY "R" SHOWN "|"')
    return '\n'.join([
        '       IDENTIFICATION DIVISION.', '       PROGRAM-ID. MOVES.', '       DATA DIVISION.',
        '       WORKING-STORAGE SECTION.',
        '       01 SHOWN PIC S9(18)V9(18) SIGN LEADING SEPARATE.'] + data + [
        '       PROCEDURE DIVISION.'] + procedure + ['           STOP RUN.']) + '\n'


def main():
    rows = cases()
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'moves.cob')
        with open(source, 'w') as f:
            f.write(program(rows))
        subprocess.run(['cobc', '-x', '-free' if False else '-fixed', '-o', os.path.join(folder, 'moves'), source],
                       check=True)
        output = subprocess.run([os.path.join(folder, 'moves')], check=True, capture_output=True, text=True).stdout
    results = [line[1:line.rindex('|')] for line in output.splitlines() if line.startswith('R')]
    assert len(results) == len(rows)
    print('// Written by golden/cobc_moves.py from what GnuCOBOL computed; do not edit.')
    print('const CobcMove kCobcMoves[] = {')
    for (skind, sdigits, sscale, svalue, tkind, tdigits, tscale), result in zip(rows, results):
        print(f'    {{{skind}, {sdigits}, {sscale}, "{svalue}", {tkind}, {tdigits}, {tscale}, "{result}"}},')
    print('};')


main()

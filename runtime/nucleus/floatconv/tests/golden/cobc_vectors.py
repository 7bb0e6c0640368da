#!/usr/bin/env python3
"""Asks GnuCOBOL (cobc) for results that it computes on its own, and writes
them as cobc_vectors.inc for the C++ tests:

  - decimal items (DISPLAY, COMP-3, COMP-5) moved to COMP-2: GnuCOBOL 3.1
    is within one unit in the last place, and floatconv (one division of
    exact operands for at most 15 digits) must give the correctly rounded
    double, which is written beside it;
  - COMP-2 values stored ROUNDED into decimal items of at most 15 digits:
    the same digits, away from exact ties;
  - COMP-2 ** COMP-2 and COMP-2 ** integer: close to each other (the two
    compute powers differently, so only within a few units in the last place).

    python3 cobc_vectors.py > ../cobc_vectors.inc
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

rng = random.Random(1217)


def decimal_cases():
    cases = []
    for i in range(60):
        digits = rng.randint(1, 15)
        scale = rng.randint(0, digits)
        value = rng.randint(0, 10 ** digits - 1) * rng.choice([1, -1])
        usage = rng.choice(['DISPLAY', 'COMP-3', 'COMP-5'])
        if usage == 'COMP-5':
            digits = max(digits, 1)
        cases.append((i, digits, scale, value, usage))
    return cases


def rounding_cases():
    cases = []
    while len(cases) < 60:
        # Beyond 15 digits the scaled double itself is no longer exact, and
        # the recipe's rounding of it is its own.
        digits = rng.randint(1, 15)
        scale = rng.randint(0, digits)
        x = rng.random() * 10.0 ** rng.randint(-3, digits - scale) * rng.choice([1, -1])
        exact = Fraction(x) * 10 ** scale
        frac = abs(exact) - int(abs(exact))
        if abs(frac - Fraction(1, 2)) < Fraction(1, 10 ** 6):
            continue  # the two may settle an exact tie apart
        if round(abs(exact)) >= 10 ** digits:
            continue  # size errors are handled differently
        cases.append((len(cases), digits, scale, x, rng.choice(['DISPLAY', 'COMP-3', 'COMP-5'])))
    return cases


def power_cases():
    cases = []
    for i in range(40):
        base = rng.uniform(0.01, 50.0)
        if rng.random() < 0.5:
            cases.append((i, base, float(rng.randint(-12, 12)), True))
        else:
            cases.append((i, base, rng.uniform(-8.0, 8.0), False))
    return cases


def pic(digits, scale):
    integer = digits - scale
    p = 'S'
    if integer:
        p += '9(%d)' % integer
    if scale:
        p += 'V9(%d)' % scale
    return p


def literal(value, scale):
    text = str(abs(value)).rjust(scale + 1, '0')
    body = text[:-scale] + '.' + text[-scale:] if scale else text
    return ('-' if value < 0 else '') + body


def hex_literal(x):
    return 'X"%s"' % struct.pack('<d', x).hex().upper()


def program(dec, rnd, pw):
    ws = ['01 D COMP-2.', '01 DX REDEFINES D PIC X(8).', '01 R COMP-2.',
          '01 RX REDEFINES R PIC X(8).', '01 Y COMP-2.', '01 YX REDEFINES Y PIC X(8).',
          '01 N PIC S9(4) COMP-5.', '01 V PIC -9(18).9(18).', '01 I PIC 99.', '01 O PIC 999.']
    proc = []
    for i, digits, scale, value, usage in dec:
        ws.append('01 A%d PIC %s %s VALUE %s.' % (i, pic(digits, scale), usage, literal(value, scale)))
        proc += ['MOVE A%d TO D' % i, 'DISPLAY "DEC %d " WITH NO ADVANCING' % i, 'PERFORM SHOW-D']
    for i, digits, scale, x, usage in rnd:
        ws.append('01 B%d PIC %s %s.' % (i, pic(digits, scale), usage))
        proc += ['MOVE %s TO DX' % hex_literal(x),
                 'COMPUTE B%d ROUNDED = D' % i,
                 'MOVE B%d TO V' % i,
                 'DISPLAY "RND %d " V' % i]
    for i, base, y, integer in pw:
        proc += ['MOVE %s TO DX' % hex_literal(base)]
        if integer:
            proc += ['MOVE %d TO N' % int(y), 'COMPUTE R = D ** N']
        else:
            proc += ['MOVE %s TO YX' % hex_literal(y), 'COMPUTE R = D ** Y']
        proc += ['DISPLAY "PWR %d " WITH NO ADVANCING' % i, 'PERFORM SHOW-R']
    show = []
    for name, item in (('SHOW-D', 'DX'), ('SHOW-R', 'RX')):
        show += ['%s.' % name,
                 '    PERFORM VARYING I FROM 1 BY 1 UNTIL I > 8',
                 '      COMPUTE O = FUNCTION ORD(%s(I:1)) - 1' % item,
                 '      DISPLAY O WITH NO ADVANCING',
                 '    END-PERFORM.',
                 '    DISPLAY " ".']
    return '\n'.join(['IDENTIFICATION DIVISION.', 'PROGRAM-ID. CHECKS.', 'DATA DIVISION.',
                      'WORKING-STORAGE SECTION.'] + ws +
                     ['PROCEDURE DIVISION.', 'MAIN.'] + ['    %s.' % s for s in proc] +
                     ['    STOP RUN.'] + show) + '\n'


def run(source):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'checks.cob')
        with open(path, 'w') as f:
            f.write(source)
        subprocess.run(['cobc', '-x', '-free', '-o', os.path.join(tmp, 'checks'), path], check=True)
        out = subprocess.run([os.path.join(tmp, 'checks')], check=True, capture_output=True,
                             text=True).stdout
    results = {}
    for line in out.splitlines():
        kind, index, digits = line.split()
        if kind == 'RND':
            results[(kind, int(index))] = Fraction(digits)
            continue
        raw = bytes(int(digits[j:j + 3]) for j in range(0, 24, 3))
        results[(kind, int(index))] = struct.unpack('<d', raw)[0]
    return results


def item_bytes(digits, scale, value, usage):
    """The item in floatconv's forms: zoned (ASCII-type zones), packed, binary."""
    text = str(abs(value)).rjust(digits, '0')
    if usage == 'DISPLAY':
        raw = bytearray(0x30 | int(c) for c in text)
        raw[-1] = (0x50 if value < 0 else 0x40) | (raw[-1] & 15)
        return 'QTR2EDIF', bytes(raw), 0
    if usage == 'COMP-3':
        nib = [int(c) for c in text.rjust(digits // 2 * 2 + 1, '0')] + [0xD if value < 0 else 0xC]
        return 'QTR2IDIF', bytes(nib[k] << 4 | nib[k + 1] for k in range(0, len(nib), 2)), 0
    return 'QTR2BIIF', value.to_bytes(8, 'little', signed=True), 3


def shape(scale, digits, kind):
    return struct.unpack('<I', struct.pack('<hbB', scale, digits, kind))[0]


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def main():
    dec, rnd, pw = decimal_cases(), rounding_cases(), power_cases()
    results = run(program(dec, rnd, pw))
    out = sys.stdout
    out.write('// Generated by tests/golden/cobc_vectors.py from GnuCOBOL results. Do not edit.\n')
    out.write('// {entry, source bytes, source shape, double GnuCOBOL stored,\n')
    out.write('//  the correctly rounded double}\n')
    out.write('inline const ToDoubleVector kCobcToDouble[] = {\n')
    for i, digits, scale, value, usage in dec:
        entry, raw, width = item_bytes(digits, scale, value, usage)
        exact = float(Fraction(value, 10 ** scale))  # rounds to nearest
        out.write('    {"%s", "%s", 0x%08X, 0x%016XULL, 0x%016XULL},\n'
                  % (entry, raw.hex(), shape(scale, digits, width), bits(results[('DEC', i)]),
                     bits(exact)))
    out.write('};\n\n')
    out.write('// {double bits, digits, scale, the integer GnuCOBOL stored (value x 10^scale)}\n')
    out.write('inline const RoundedVector kCobcRounded[] = {\n')
    for i, digits, scale, x, usage in rnd:
        stored = results[('RND', i)] * 10 ** scale
        assert stored.denominator == 1
        out.write('    {0x%016XULL, %d, %d, %dLL},\n' % (bits(x), digits, scale, stored.numerator))
    out.write('};\n\n')
    out.write('// {integer exponent, base bits, exponent bits, GnuCOBOL result bits}\n')
    out.write('inline const CobcPowerVector kCobcPowers[] = {\n')
    for i, base, y, integer in pw:
        out.write('    {%s, 0x%016XULL, 0x%016XULL, 0x%016XULL},\n'
                  % ('true' if integer else 'false', bits(base), bits(y), bits(results[('PWR', i)])))
    out.write('};\n')


if __name__ == '__main__':
    main()

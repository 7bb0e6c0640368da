#!/usr/bin/env python3
"""Writes the reference tables of the decimal arithmetic tests:

  ../cobc_arithmetic.inc   products, quotients with remainders, powers and
                           their size errors as GnuCOBOL (cobc) computes them
                           on packed items of up to 38 digits;
  ../exact_arithmetic.inc  random 31-digit products and 60-digit quotients
                           computed exactly with Python's decimal module.

Run by hand when the cases change; the tests need neither cobc nor Python.
"""
import decimal
import os
import random
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
decimal.getcontext().prec = 200


def cobol(items, body):
    lines = ['IDENTIFICATION DIVISION.', 'PROGRAM-ID. P.', 'DATA DIVISION.', 'WORKING-STORAGE SECTION.'] + items + [
        'PROCEDURE DIVISION.'] + body + ['STOP RUN.']
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'p.cob')
        with open(src, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        subprocess.run(['cobc', '-x', '-free', '-o', os.path.join(d, 'p'), src], check=True)
        out = subprocess.run([os.path.join(d, 'p')], check=True, capture_output=True).stdout.decode()
    return out.splitlines()


def number(display):
    """'+00012.50' -> (sign, digits without the point)."""
    sign = '-' if display[0] == '-' else ''
    digits = display.lstrip('+-').replace('.', '').lstrip('0') or '0'
    return sign + digits if digits != '0' else '0'


def signed_random(rng, max_digits):
    n = rng.randint(1, max_digits)
    v = rng.randrange(10 ** (n - 1), 10 ** n)
    return -v if rng.random() < 0.5 else v


def cobc_multiply(rng):
    pairs = [(12345, 678), (-12345, 678), (-12345, -678), (99999999999999999999, 999999999999999999)]
    pairs += [(signed_random(rng, 20), signed_random(rng, 18)) for _ in range(40)]
    items = ['01 A PIC S9(20) COMP-3.', '01 B PIC S9(18) COMP-3.', '01 P PIC S9(38) COMP-3.']
    body = []
    for a, b in pairs:
        body += [f'MOVE {a} TO A', f'MOVE {b} TO B', 'COMPUTE P = A * B', 'DISPLAY P']
    return [(str(a), str(b), number(line)) for (a, b), line in zip(pairs, cobol(items, body))]


def cobc_divide(rng):
    pairs = [(100, 7), (-100, 7), (100, -7), (-100, -7), (7, 100), (5, 0), (10 ** 37, 3),
             (99999999999999999999999999999999999999, 9999999999999999999999999999999)]
    for _ in range(60):
        a = signed_random(rng, 38)
        b = signed_random(rng, rng.choice([4, 8, 9, 10, 18, 31]))
        pairs.append((a, b))
    items = ['01 A PIC S9(38) COMP-3.', '01 B PIC S9(31) COMP-3.', '01 Q PIC S9(38) COMP-3.',
             '01 R PIC S9(31) COMP-3.']
    body = []
    for a, b in pairs:
        body += [f'MOVE {a} TO A', f'MOVE {b} TO B', 'MOVE 0 TO Q R',
                 'DIVIDE B INTO A GIVING Q REMAINDER R ON SIZE ERROR DISPLAY "SIZE" END-DIVIDE',
                 'DISPLAY Q " " R']
    out = [line for line in cobol(items, body)]
    cases, i = [], 0
    for a, b in pairs:
        size = out[i] == 'SIZE'
        if size:
            i += 1
        q, r = out[i].split()
        i += 1
        cases.append((str(a), str(b), number(q), number(r), size))
    return cases


def running_overflow(base, exponent):
    """Whether binary exponentiation meets a product of more than 30 digits
    (the cases need no truncation to the working precision)."""
    result, exponent = 1, abs(exponent)
    while True:
        if exponent & 1:
            result *= base
            if len(str(result)) > 30:
                return True
        exponent >>= 1
        if not exponent:
            return False
        base *= base
        if len(str(base)) > 30:
            return True


def cobc_power(rng):
    # base digits, base scale, exponent, result scale. Kept where the exact
    # power needs no more than the 15 decimal places every intermediate keeps.
    # GnuCOBOL 3.1 answers negative powers correctly only when the
    # reciprocal ends (2 ** -1); it gives 0 for 0.5 ** -2 and 49 for 7 ** -1.
    # Other negative powers are checked against exact values instead.
    cases = [(2, 0, 10, 0), (15, 1, 2, 2), (15, 1, 2, 1), (-2, 0, 3, 0), (123, 2, 3, 6), (2, 0, 0, 2),
             (2, 0, 100, 0), (10, 0, 31, 0), (10, 0, 30, 0), (-3, 0, 4, 0), (-3, 0, 5, 0), (2, 0, -1, 1),
             (4, 0, -2, 4), (-2, 0, -3, 3)]
    for _ in range(30):
        scale = rng.randint(0, 3)
        exponent = rng.randint(1, 15 // max(scale, 1))
        base = signed_random(rng, rng.randint(1, 6))
        cases.append((base, scale, exponent, rng.randint(0, 6)))
    items, body = [], []
    for i, (base, bs, e, rs) in enumerate(cases):
        items.append(f'01 B{i} PIC S9({max(1, 30 - bs)})' + (f'V9({bs})' if bs else '') + ' COMP-3.')
        items.append(f'01 R{i} PIC S9({31 - rs})' + (f'V9({rs})' if rs else '') + ' COMP-3.')
        value = decimal.Decimal(base).scaleb(-bs)
        body += [f'MOVE {value} TO B{i}', f'MOVE 0 TO R{i}',
                 f'COMPUTE R{i} = B{i} ** {e} ON SIZE ERROR DISPLAY "SIZE" END-COMPUTE', f'DISPLAY R{i}']
    out, i, rows = cobol(items, body), 0, []
    for base, bs, e, rs in cases:
        size = out[i] == 'SIZE'
        if size:
            i += 1
        rows.append((str(base), bs, e, rs, number(out[i]), size, running_overflow(abs(base), e)))
        i += 1
    return rows


def exact_tables(rng):
    multiply, divide = [], []
    for _ in range(200):
        a, b = signed_random(rng, 31), signed_random(rng, 30)
        multiply.append((str(a), str(b), str(decimal.Decimal(a) * decimal.Decimal(b))))
    for _ in range(200):
        a, b = signed_random(rng, 60), signed_random(rng, rng.choice([1, 4, 9, 10, 17, 18, 19, 27, 30, 31]))
        q = abs(a) // abs(b)
        r = abs(a) - q * abs(b)
        q = -q if (a < 0) != (b < 0) else q
        r = -r if a < 0 else r
        divide.append((str(a), str(b), str(q), str(r)))
    power = []
    for _ in range(60):
        base = signed_random(rng, rng.randint(1, 8))
        n = rng.randint(1, 4)
        rs = rng.randint(0, 30)
        q = 10 ** rs // abs(base) ** n
        if len(str(q)) > 31:
            continue
        sign = '-' if base < 0 and n % 2 else ''
        power.append((str(base), 0, -n, rs, sign + str(q) if q else '0', False, False))
    return multiply, divide, power


def c_string(s):
    return f'"{s}"'


def write(path, text):
    with open(os.path.join(HERE, '..', path), 'w') as f:
        f.write(text)


def main():
    rng = random.Random(31)
    version = subprocess.run(['cobc', '--version'], capture_output=True, text=True).stdout.splitlines()[0].split()[-1]
    lines = [f'// Generated by golden/arithmetic_tables.py from GnuCOBOL {version}; do not edit.', '',
             '// multiplicand, multiplier, product', 'static const MultiplyCase kCobcMultiply[] = {']
    lines += [f'    {{{c_string(a)}, {c_string(b)}, {c_string(p)}}},' for a, b, p in cobc_multiply(rng)]
    lines += ['};', '', '// dividend, divisor, quotient, remainder, size error',
              'static const DivideCase kCobcDivide[] = {']
    lines += [f'    {{{c_string(a)}, {c_string(b)}, {c_string(q)}, {c_string(r)}, {str(s).lower()}}},'
              for a, b, q, r, s in cobc_divide(rng)]
    lines += ['};', '', '// base digits, base scale, exponent, result scale, result digits, size error,',
              '// running value beyond 30 digits',
              'static const PowerCase kCobcPower[] = {']
    lines += [f'    {{{c_string(b)}, {bs}, {e}, {rs}, {c_string(v)}, {str(s).lower()}, {str(o).lower()}}},'
              for b, bs, e, rs, v, s, o in cobc_power(rng)]
    lines.append('};')
    write('cobc_arithmetic.inc', '\n'.join(lines) + '\n')

    multiply, divide, power = exact_tables(rng)
    lines = ['// Generated by golden/arithmetic_tables.py with Python\'s decimal module; do not edit.', '',
             'static const MultiplyCase kExactMultiply[] = {']
    lines += [f'    {{{c_string(a)}, {c_string(b)}, {c_string(p)}}},' for a, b, p in multiply]
    lines += ['};', '', 'static const DivideCase kExactDivide[] = {']
    lines += [f'    {{{c_string(a)}, {c_string(b)}, {c_string(q)}, {c_string(r)}, false}},' for a, b, q, r in divide]
    lines += ['};', '', '// Reciprocal powers of whole numbers: base, 0, exponent, result scale, digits.',
              'static const PowerCase kExactPower[] = {']
    lines += [f'    {{{c_string(b)}, {bs}, {e}, {rs}, {c_string(v)}, {str(sz).lower()}, {str(o).lower()}}},'
              for b, bs, e, rs, v, sz, o in power]
    lines.append('};')
    write('exact_arithmetic.inc', '\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()

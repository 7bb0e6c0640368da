#!/usr/bin/env python3
"""Writes golden_vectors.inc: random inputs for every floatconv entry with the
results of the Python transcription in reference.py, and checks on the way
that the results stay close to the exact values (mpmath / integers).

    python3 make_vectors.py > ../golden_vectors.inc
"""
import math
import random
import struct
import sys
from fractions import Fraction

import mpmath

import reference as ref

rng = random.Random(20261217)
conversions = []
powers = []


def shape(scale=0, digits=0, flags=0):
    return struct.unpack('<I', struct.pack('<hbB', scale, digits, flags))[0]


def length_shape(length):
    return length & 0xFFFFFFFF


def add(entry, source, sshape, tshape, expected, result=0, ebcdic=False):
    conversions.append((entry, ebcdic, source.hex(), sshape, tshape, expected.hex(), result))


def random_double(lo_exp=-320, hi_exp=310):
    x = rng.random() * 10.0 ** rng.randint(lo_exp, hi_exp)
    return -x if rng.random() < 0.5 else x


def ulps(actual, exact):
    """Distance in units of the last place of the exact value."""
    if exact == 0:
        return 0.0 if actual == 0 else math.inf
    e = mpmath.floor(mpmath.log(abs(exact), 2))
    return float(abs(mpmath.mpf(actual) - exact) / mpmath.power(2, e - 52))


# ---- into internal floating ----------------------------------------------

def gen_biif():
    for _ in range(150):
        wc = rng.randint(1, 5)
        nb = ref.WIDTH_BYTES[wc]
        bits = rng.randint(1, 8 * nb)
        val = rng.getrandbits(bits) - (1 << (bits - 1)) if rng.random() < 0.5 else rng.getrandbits(bits)
        val = max(min(val, (1 << (8 * nb - 1)) - 1), -(1 << (8 * nb - 1)))
        raw = (val & ref.MASK128).to_bytes(16, 'little')[:nb]
        s = rng.choice([0, 0, rng.randint(-38, 38), rng.randint(-5, 5)])
        single = rng.random() < 0.3
        add('QTR2BIIF', raw, shape(s, 0, wc), length_shape(4 if single else 8),
            ref.biif(raw, wc, s, single))
    for wc in (3, 4, 5):  # most negative and largest values
        nb = ref.WIDTH_BYTES[wc]
        for val in (-(1 << (8 * nb - 1)), (1 << (8 * nb - 1)) - 1, -1):
            raw = (val & ref.MASK128).to_bytes(16, 'little')[:nb]
            add('QTR2BIIF', raw, shape(0, 0, wc), length_shape(8), ref.biif(raw, wc, 0, False))


def gen_decimal_sources():
    for _ in range(120):
        d = rng.randint(1, 31)
        s = rng.choice([0, rng.randint(-30, 30)])
        single = rng.random() < 0.3
        tl = length_shape(4 if single else rng.choice([8, 0, 12]))
        zone_digits = [rng.randint(0, 9) for _ in range(d)]
        zones = [rng.choice([0x3, 0xF]) for _ in range(d - 1)] + [rng.choice([3, 4, 5, 0xB, 0xC, 0xD, 0xF])]
        zoned = bytes(z << 4 | x for z, x in zip(zones, zone_digits))
        add('QTR2EDIF', zoned, shape(s, d, 0), tl, ref.edif(zoned, d, s, single))
        nbytes = d // 2 + 1
        nibbles = [rng.randint(0, 9) for _ in range(2 * nbytes - 1)] + [rng.choice([0xA, 0xB, 0xC, 0xD, 0xE, 0xF])]
        packed = bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
        add('QTR2IDIF', packed, shape(s, d, 0), tl, ref.idif(packed, d, s, single))


def ef_text(n, f, flags, digits, neg, e, exp_neg=None):
    """An external floating item with the given mantissa digits (n of them
    without the point)."""
    i = ref.integer_places(n, f, flags)
    mant = ''.join(digits)
    if flags & ref.EF_POINT:
        mant = mant[:i] + (',' if flags & ref.EF_COMMA_POINT else '.') + mant[i:]
    if exp_neg is None:
        exp_neg = e < 0
    return ('-' if neg else '+') + mant + 'E' + ('-' if exp_neg else '+') + '%02d' % abs(e)


def random_ef_source():
    flags = rng.choice([0, ref.EF_POINT, ref.EF_POINT | ref.EF_COMMA_POINT])
    nd = rng.randint(1, 16)  # an item holds at most 16 mantissa digits
    n = nd + 1 if flags & ref.EF_POINT else nd
    f = rng.randint(0, min(nd, 16))
    lead = rng.randint(0, nd)
    digits = ['0'] * min(lead, rng.randint(0, 3)) + [str(rng.randint(0, 9)) for _ in range(nd)]
    digits = digits[:nd]
    return n, f, flags, digits, rng.random() < 0.4, rng.randint(-99, 99)


def gen_efif():
    worst = 0.0
    for _ in range(200):
        n, f, flags, digits, neg, e = random_ef_source()
        text = ef_text(n, f, flags, digits, neg, e)
        single = rng.random() < 0.4
        ebcdic = rng.random() < 0.2
        raw = ref.finish_ef(text, ebcdic)
        out = ref.efif(raw, n, f, single, ebcdic)
        add('QTR2EFIF', raw, shape(f, n, flags), length_shape(4 if single else 8), out, 0, ebcdic)
        if not single:  # against the exact value of the first 16 digits
            kept = ''.join(digits)[:16]
            exact = mpmath.mpf(int(kept or '0')) * mpmath.power(10, e - f + (len(''.join(digits)) - len(kept)))
            if neg:
                exact = -exact
            if exact != 0:
                worst = max(worst, ulps(struct.unpack('<d', out)[0], exact))
    # The single-precision range limits, digit by digit.
    for digits, e in (('34028234700', 38), ('3402823466', 38), ('3402823467', 38),
                      ('1175494351', -38), ('1175494350', -38), ('11754943511', -38)):
        text = '+.' + digits + 'E' + ('-' if e < 0 else '+') + '%02d' % abs(e)
        n = len(digits) + 1
        add('QTR2EFIF', text.encode(), shape(len(digits) - 1, n, ref.EF_POINT), length_shape(4),
            ref.efif(text.encode(), n, len(digits) - 1, True, False))
    print('QTR2EFIF: worst error of double targets %.2f ulp' % worst, file=sys.stderr)
    assert worst < 8


# ---- internal floating to fixed point ------------------------------------

SPECIALS = [math.inf, -math.inf, math.nan, -math.nan, 0.0, -0.0, 5e-324, -2.2e-310]


def random_source(max_exp):
    if rng.random() < 0.1:
        x = rng.choice(SPECIALS)
    else:
        x = rng.random() * 10.0 ** rng.randint(-6, max_exp)
        if rng.random() < 0.2:
            x = round(x * 8) / 8  # exact halves and eighths meet the rounding
        x = -x if rng.random() < 0.5 else x
    single = rng.random() < 0.25 and (math.isnan(x) or abs(x) < 3e38)
    return ref.floating_bytes(x, single), single


def gen_fixed_targets():
    for _ in range(200):
        raw, single = random_source(42)
        wc = rng.randint(1, 5)
        d = rng.randint(1, 38)
        s = rng.randint(-10, 10)
        out, res = ref.ifbi(raw, s, d, wc)
        add('QTR2IFBI', raw, length_shape(len(raw)), shape(s, d, wc), out, res)
    for _ in range(200):
        raw, single = random_source(22)
        d = rng.randint(1, 18)
        s = rng.randint(-18, 18) if rng.random() < 0.3 else rng.randint(-3, 6)
        ebcdic = rng.random() < 0.3
        out, res = ref.ifed(raw, s, d, ebcdic)
        add('QTR2IFED', raw, length_shape(len(raw)), shape(s, d, 0), out, res, ebcdic)
        out, res = ref.ifid(raw, s, d)
        add('QTR2IFID', raw, length_shape(len(raw)), shape(s, d, 0), out, res)


# ---- external floating output ----------------------------------------------

def random_ef_target(max_n=30):
    flags = rng.choice([0, ref.EF_POINT]) | rng.choice([0, ref.EF_PLUS_AS_SPACE]) \
        | rng.choice([0, ref.EF_EXP_PLUS_AS_SPACE]) | rng.choice([0, 0, ref.EF_COMMA_POINT])
    n = rng.randint(1, max_n)
    nd = n - 1 if flags & ref.EF_POINT else n
    return n, rng.randint(0, max(nd, 0)), flags


def gen_bief():
    for _ in range(200):
        wc = rng.randint(1, 5)
        nb = ref.WIDTH_BYTES[wc]
        bits = rng.randint(1, 8 * nb - 1)
        val = rng.getrandbits(bits) * rng.choice([1, -1])
        if rng.random() < 0.1:
            val = rng.choice([0, 10 ** min(18, bits // 4) - 1, -(1 << (8 * nb - 1))])
        raw = (val & ref.MASK128).to_bytes(16, 'little')[:nb]
        s = rng.randint(-20, 20)
        n, f, flags = random_ef_target()
        ebcdic = rng.random() < 0.2
        add('QTR2BIEF', raw, shape(s, 0, wc), shape(f, n, flags),
            ref.bief(raw, wc, s, n, f, flags, ebcdic), 0, ebcdic)


def gen_ifef():
    worst = 0.0
    for _ in range(250):
        if rng.random() < 0.1:
            x = rng.choice(SPECIALS + [1e300, -1e-300, 9.9999999999999999e99, 1e-100])
        else:
            x = random_double(-330, 308) if rng.random() < 0.5 else random_double(-30, 30)
        single = rng.random() < 0.2 and (math.isnan(x) or abs(x) < 3e38)
        raw = ref.floating_bytes(x, single)
        n, f, flags = random_ef_target(24)
        ebcdic = rng.random() < 0.2
        out, res = ref.ifef(raw, n, f, flags, ebcdic)
        add('QTR2IFEF', raw, length_shape(len(raw)), shape(f, n, flags), out, res, ebcdic)
    # The form intrinsics uses: against the exact value, rounded to 16 digits.
    for _ in range(300):
        x = random_double(-90, 90)
        text = ref.ifef(struct.pack('<d', x), 17, 15, ref.EF_POINT, False)[0].decode()
        shown = Fraction(text.replace('E', 'e'))
        if shown != 0:
            worst = max(worst, float(abs(shown - Fraction(x)) / abs(Fraction(x))))
    print('QTR2IFEF: worst relative error with 16 digits %.3g' % worst, file=sys.stderr)
    assert worst < 1e-14


# ---- external floating to binary -----------------------------------------

def gen_efbi():
    for _ in range(200):
        n, f, flags, digits, neg, e = random_ef_source()
        e = rng.randint(-40, 40)
        text = ef_text(n, f, flags, digits, neg, e)
        wc = rng.randint(1, 5)
        w = {4: 28, 5: 38}.get(wc, 18)
        d = rng.randint(1, w)
        s = rng.randint(0, min(d, 20))
        ebcdic = rng.random() < 0.2
        raw = ref.finish_ef(text, ebcdic)
        out, res = ref.efbi(raw, n, f, flags, s, d, wc, ebcdic)
        add('QTR2EFBI', raw, shape(f, n, flags), shape(s, d, wc), out, res, ebcdic)
        if res == 0 and not ebcdic:  # truncation of the exact value
            value = Fraction(int(''.join(digits)[:16] or '0')) * Fraction(10) ** (
                e - f + max(len(digits) - 16, 0))
            stored = int.from_bytes(out, 'little')
            expected = math.trunc(value * 10 ** s) * (-1 if neg else 1)
            assert stored == expected % (1 << (8 * len(out))), (text, s, d, wc, stored, expected)


# ---- powers -------------------------------------------------------------

def gen_powers():
    for _ in range(150):
        b = rng.choice([rng.uniform(-3, 3), rng.uniform(-1, 1), random_double(-5, 5), 0.5, -2.0])
        n = rng.choice([rng.randint(-40, 40), rng.randint(-2000, 2000), -2 ** 31, 2 ** 31 - 1])
        r, st = ref.pwfb(b, n)
        powers.append((True, ref.d2b(b), n & 0xFFFFFFFF, ref.d2b(r), st))
    worst = 0.0
    for _ in range(300):
        a = rng.choice([random_double(-30, 30), rng.uniform(0, 4), float(rng.randint(-20, 20))])
        b = rng.choice([rng.uniform(-40, 40), float(rng.randint(-30, 30)), rng.uniform(-1, 1)])
        r, st = ref.pwff(a, b)
        powers.append((False, ref.d2b(a), ref.d2b(b), ref.d2b(r), st))
        if st == 0 and a != 0 and r != 0 and abs(r) < 1e300 and abs(r) > 1e-300:
            mpmath.mp.prec = 200
            exact = mpmath.power(abs(mpmath.mpf(a)), mpmath.mpf(b)) * (1 if r > 0 else -1)
            worst = max(worst, ulps(r, exact))
    # log2 x is carried as a head and a tail, but its table values are plain
    # doubles: the error grows with |y| (about a dozen units for |y| near 40).
    print('QTR3PWFF: worst error %.2f ulp' % worst, file=sys.stderr)
    assert worst < 32


def main():
    gen_biif()
    gen_decimal_sources()
    gen_efif()
    gen_fixed_targets()
    gen_bief()
    gen_ifef()
    gen_efbi()
    gen_powers()
    out = sys.stdout
    out.write('// Generated by tests/golden/make_vectors.py from reference.py. Do not edit.\n')
    out.write('// {entry, EBCDIC-type program, source bytes, source shape, target shape,\n')
    out.write('//  expected target bytes, expected result}\n')
    out.write('inline const ConversionVector kConversionVectors[] = {\n')
    for entry, ebcdic, src, ss, ts, exp, res in conversions:
        out.write('    {"%s", %s, "%s", 0x%08X, 0x%08X, "%s", %d},\n'
                  % (entry, 'true' if ebcdic else 'false', src, ss, ts, exp, res))
    out.write('};\n\n')
    out.write('// {integer exponent, base bits, exponent (int32 or double bits), result bits, status}\n')
    out.write('inline const PowerVector kPowerVectors[] = {\n')
    for integer, b, e, r, st in powers:
        out.write('    {%s, 0x%016XULL, 0x%016XULL, 0x%016XULL, %d},\n'
                  % ('true' if integer else 'false', b, e, r, st))
    out.write('};\n')


if __name__ == '__main__':
    main()

"""A second, independent transcription of the floatconv recipes in Python.

Python floats are IEEE doubles with round-to-nearest-even, and Python integers
are exact, so every step of the recipes can be written down as it stands.
make_vectors.py draws inputs, runs them through these functions and writes
the golden vectors the C++ tests compare against bit for bit.
"""
import math
import struct

MASK128 = (1 << 128) - 1
POW10 = [float(10 ** k) for k in range(39)]  # float(int) rounds to nearest
TENS = [float(10 ** (10 * t)) for t in range(10)]
HUNDREDS = [float(10 ** (100 * h)) for h in range(4)]
WIDTH_BYTES = {1: 2, 2: 4, 3: 8, 4: 12, 5: 16}


def d2b(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def b2d(b):
    return struct.unpack('<d', struct.pack('<Q', b & ((1 << 64) - 1)))[0]


def to_single(x):
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def floating_bytes(x, single):
    return struct.pack('<f', x) if single else struct.pack('<d', x)


def store_floating(x, single):
    return floating_bytes(to_single(x) if single else x, single)


def scale(v, s):
    if s > 0:
        return v / POW10[s]
    if s < 0:
        return v * POW10[-s]
    return v


def signed32(w):
    return w - (1 << 32) if w >= (1 << 31) else w


# ---- into internal floating -------------------------------------------------

def biif(raw, width_code, s, single):
    nb = WIDTH_BYTES[width_code]
    val = int.from_bytes(raw, 'little', signed=True)
    most_negative = -(1 << (8 * nb - 1)) if nb >= 8 else None
    neg = val < 0 and val != most_negative
    if neg:
        val = -val
    u = val & MASK128
    w = [(u >> (32 * i)) & 0xFFFFFFFF for i in range(4)]
    if nb == 12:
        r = (float(w[1]) * 2.0 ** 32 + float(signed32(w[2])) * 2.0 ** 64) + float(w[0])
    elif nb == 16:
        r = ((float(w[2]) * 2.0 ** 64 + float(signed32(w[3])) * 2.0 ** 96)
             + float(w[1]) * 2.0 ** 32) + float(w[0])
    else:
        r = float(signed32(w[1])) * 2.0 ** 32 + float(w[0])
    if neg:
        r = r * -1.0
    return store_floating(scale(r, s), single)


def edif(raw, digits, s, single):
    acc = 0.0
    for i in range(digits - 1):
        acc = acc + float(raw[i] & 15) * POW10[digits - 1 - i]
    acc = acc + float(raw[digits - 1] & 15)
    if raw[digits - 1] >> 4 in (0x5, 0xD, 0xB):
        acc = acc * -1.0
    return store_floating(scale(acc, s), single)


def idif(raw, digits, s, single):
    m = digits // 2
    acc = 0.0
    for j in range(m):
        acc = acc + float(raw[j] >> 4) * POW10[2 * m - 2 * j]
        acc = acc + float(raw[j] & 15) * POW10[2 * m - 2 * j - 1]
    acc = acc + float(raw[m] >> 4)
    if raw[m] & 15 in (0xD, 0xB):
        acc = acc * -1.0
    return store_floating(scale(acc, s), single)


# ---- external floating text ---------------------------------------------

TO_EBCDIC = {ord(' '): 0x40, ord('+'): 0x4E, ord('-'): 0x60, ord('E'): 0xC5,
             ord('.'): 0x4B, ord(','): 0x6B}
TO_EBCDIC.update({ord('0') + d: 0xF0 + d for d in range(10)})
FROM_EBCDIC = {v: k for k, v in TO_EBCDIC.items()}

EF_POINT, EF_PLUS_AS_SPACE, EF_EXP_PLUS_AS_SPACE, EF_COMMA_POINT = 0x80, 0x40, 0x20, 0x10


def to_ebcdic(text):
    return bytes(TO_EBCDIC.get(b, b) for b in text)


def from_ebcdic(raw):
    return bytes(FROM_EBCDIC.get(b, b) for b in raw)


def parse_ef(raw, n, ebcdic):
    if ebcdic:
        raw = from_ebcdic(raw)
    digits = [c for c in raw[1:n + 1] if c not in (ord('.'), ord(','))][:16]
    z = 0
    while z < len(digits) and digits[z] == ord('0'):
        z += 1
    e = 10 * raw[n + 3] + raw[n + 4] - 528
    if raw[n + 2] == ord('-'):
        e = -e
    return dict(neg=raw[0] == ord('-'), digits=digits, z=z, e=e,
                all_zero=z == len(digits))


def integer_places(n, f, flags):
    return n - f - (1 if flags & EF_POINT else 0)


def efif(raw, n, f, single, ebcdic):
    p = parse_ef(raw, n, ebcdic)
    if p['all_zero']:
        return store_floating(0.0, single)
    sig = p['digits'][p['z']:]
    k = len(sig)
    e1 = p['e'] - f
    v = e1 + k
    text = bytes(sig)
    if single:
        low, lowd, high, highd, big = -37, b'1175494351', 39, b'3402823466', 3.4028234663852886e38
    else:
        low, lowd, high, highd, big = (-307, b'2225073858507201', 309, b'1797693134862315',
                                       1.7976931348623157e308)
    if v < low or (v == low and text < lowd):
        return store_floating(0.0, single)
    if v > high or (v == high and text > highd):
        return store_floating(-big if p['neg'] else big, single)
    acc = float(sig[-1] & 15)
    for j in range(1, k):
        acc = acc + float(sig[k - 1 - j] & 15) * POW10[j]
    if p['neg']:
        acc = -acc
    a = abs(e1)
    u, t, h = a % 10, a // 10 % 10, a // 100
    for power in ([POW10[u]] if u else []) + ([TENS[t]] if t else []) + ([HUNDREDS[h]] if h else []):
        acc = acc * power if e1 > 0 else acc / power
    return store_floating(acc, single)


# ---- internal floating to fixed point -----------------------------------

def classify(raw):
    if len(raw) == 4:
        b = struct.unpack('<I', raw)[0]
        neg, field, ones = b >> 31, (b >> 23) & 0xFF, 0xFF
        mag = abs(struct.unpack('<f', raw)[0])
    else:
        b = struct.unpack('<Q', raw)[0]
        neg, field, ones = b >> 63, (b >> 52) & 0x7FF, 0x7FF
        mag = abs(struct.unpack('<d', raw)[0])
    if field == ones:
        return 'invalid', bool(neg), 0.0
    if field == 0:
        return 'zero', bool(neg), 0.0
    return 'finite', bool(neg), mag


def rounded_integer(raw, s, d, threshold, beyond):
    kind, neg, a = classify(raw)
    if kind == 'invalid':
        return 'saturated', neg, True, 0
    if kind == 'zero' or a == 0.0:
        return 'zero', neg, False, 0
    x = a * POW10[s] if s > 0 else (a / POW10[-s] if s < 0 else a)
    y = x + 0.5
    size_error = False
    if y >= POW10[d]:
        size_error = True
        if a >= threshold:
            return 'saturated', neg, True, 0
    n = int(y) if y < 2.0 ** 127 else beyond
    return 'value', neg, size_error, n


def ifbi(raw, s, d, width_code):
    threshold = {4: 1e28, 5: 1e38}.get(width_code, 1e18)
    largest = 10 ** d - 1
    kind, neg, err, n = rounded_integer(raw, s, d, threshold, largest)
    val = {'zero': 0, 'value': n, 'saturated': largest}[kind]
    if neg and kind != 'zero':
        val = -val
    out = (val & MASK128).to_bytes(16, 'little')[:WIDTH_BYTES[width_code]]
    return out, 16 if err else 0


def ifed(raw, s, d, ebcdic):
    kind, neg, err, n = rounded_integer(raw, s, d, 1e18, 10 ** 38 - 1)
    if kind == 'zero':
        text, neg = '0' * d, False
    elif kind == 'value':
        text = ('0' * 40 + str(n % 10 ** 19))[-19:].rjust(d, '0')[-d:]
    else:
        text = '9' * d
    digit_zone, plus, minus = (0xF0, 0xC0, 0xD0) if ebcdic else (0x30, 0x40, 0x50)
    out = bytearray(digit_zone | int(c) for c in text)
    negative = neg and any(c != '0' for c in text)
    out[-1] = (minus if negative else plus) | (out[-1] & 15)
    return bytes(out), 16 if err else 0


def ifid(raw, s, d):
    kind, neg, err, n = rounded_integer(raw, s, d, 1e18, 10 ** 38 - 1)
    nbytes = d // 2 + 1
    if kind == 'zero':
        digits, neg = '0' * (2 * nbytes - 1), False
    elif kind == 'value':
        field = '0' + str(n % 10 ** 19).rjust(19, '0')[-18:]  # 19 half-bytes before the sign
        digits = field.rjust(2 * nbytes - 1, '0')[-(2 * nbytes - 1):]
    else:
        digits = '9' * d if d % 2 else '0' + '9' * d
    if d % 2 == 0:
        digits = '0' + digits[1:]
    nibbles = [int(c) for c in digits]
    is_zero = all(x == 0 for x in nibbles)
    nibbles.append(0xD if neg and not is_zero else 0xC)
    return bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2)), 16 if err else 0


# ---- external floating output ----------------------------------------------

def ef_special(n, f, flags, kind, neg):
    i = integer_places(n, f, flags)
    plus = ' ' if flags & EF_PLUS_AS_SPACE else '+'
    eplus = ' ' if flags & EF_EXP_PLUS_AS_SPACE else '+'
    fill = '9' if kind in ('invalid', 'overflow') else '0'
    sign = '-' if neg and kind != 'zero' else plus
    t = [sign] + [fill] * n + ['E', eplus] + list('99' if fill == '9' else '00')
    if flags & EF_POINT and 1 <= i + 1 <= n:
        t[i + 1] = ',' if flags & EF_COMMA_POINT else '.'
    return ''.join(t)


def ef_format(m, width, last_exp, neg, n, f, flags):
    s = list(str(m).rjust(width, '0'))
    z = width - len(str(m).lstrip('0')) if m else width
    if z == width:
        return ef_special(n, f, flags, 'zero', False)
    i_places = integer_places(n, f, flags)
    k_places = i_places + f
    e = (width - z) + last_exp - i_places
    if width - z > k_places:
        if s[z + k_places] >= '5':
            idx = z + k_places - 1
            while idx >= z and s[idx] == '9':
                s[idx] = '0'
                idx -= 1
            if idx >= z:
                s[idx] = chr(ord(s[idx]) + 1)
            elif z > 0:
                z -= 1
                s[z] = '1'
                e += 1
            else:
                s[0] = '1'
                e += 1
        count = k_places
    else:
        count = width - z
    if e > 99:
        return ef_special(n, f, flags, 'overflow', neg)
    if e < -99:
        return ef_special(n, f, flags, 'underflow', neg)
    plus = ' ' if flags & EF_PLUS_AS_SPACE else '+'
    t = ['-' if neg else plus] + ['0'] * n + ['E', '', '', '']
    if not flags & EF_POINT:
        for j in range(count):
            t[1 + j] = s[z + j]
    elif width - z <= i_places:
        for j in range(width - z):
            t[1 + j] = s[z + j]
    elif i_places > 0:
        for j in range(i_places):
            t[1 + j] = s[z + j]
        if f > 0:
            for j in range(i_places, count):
                t[2 + j] = s[z + j]
    elif i_places == 0:
        for j in range(count):
            t[2 + j] = s[z + j]
    if flags & EF_POINT:
        t[i_places + 1] = ',' if flags & EF_COMMA_POINT else '.'
    t[n + 2] = '-' if e < 0 else (' ' if flags & EF_EXP_PLUS_AS_SPACE else '+')
    t[n + 3], t[n + 4] = str(abs(e) // 10), str(abs(e) % 10)
    return ''.join(t)


def finish_ef(text, ebcdic):
    raw = text.encode('ascii')
    return to_ebcdic(raw) if ebcdic else raw


def bief(raw, width_code, s, n, f, flags, ebcdic):
    val = int.from_bytes(raw, 'little', signed=True)
    width = {4: 29, 5: 39}.get(width_code, 19)
    return finish_ef(ef_format(abs(val), width, -s, val < 0, n, f, flags), ebcdic)


T = [math.floor(k * math.log10(2)) for k in range(51)]


def ifef(raw, n, f, flags, ebcdic):
    kind, neg, a = classify(raw)
    if kind == 'invalid':
        return finish_ef(ef_special(n, f, flags, 'invalid', neg), ebcdic), 16
    if kind == 'zero':
        return finish_ef(ef_special(n, f, flags, 'zero', False), ebcdic), 0
    b = (d2b(a) >> 52) & 0x7FF
    up = b < 1073
    s = 1073 - b if up else b - 1073
    g = 0
    if s > 0:
        r = s % 50 or 50
        p = T[r]
        a = a * POW10[p] if up else a / POW10[p]
        q = (s - 1) // 50
        for _ in range(q):
            a = a * 1e15 if up else a / 1e15
        g = 15 * q + p
    while ((d2b(a) >> 52) & 0x7FF) > 1076:
        p = T[min(((d2b(a) >> 52) & 0x7FF) - 1076, 50)]
        if p == 0:
            break
        a = a / POW10[p]
        g = g - p if up else g + p
    a = a + 0.5
    m = int(a) if a < 2.0 ** 63 else (1 << 63) - 1
    return finish_ef(ef_format(m, 19, -g if up else g, neg, n, f, flags), ebcdic), 0


# ---- external floating to binary -----------------------------------------

def efbi(raw, n, f, flags, s, d, width_code, ebcdic):
    p = parse_ef(raw, n, ebcdic)
    nb = WIDTH_BYTES[width_code]
    if p['all_zero']:
        return bytes(nb), 0
    w = {4: 28, 5: 38}.get(width_code, 18)
    q = w - s
    z, k = p['z'], len(p['digits']) - p['z']
    v = p['e'] - z + integer_places(n, f, flags)
    window = [ord('0')] * w
    err = v > d - s
    if err and v > w:
        for i in range(w - d, w):
            window[i] = ord('9')
    else:
        if v <= -s:
            return bytes(nb), 0
        if v > q:
            drop = v - q
            if k - drop <= 0:
                return bytes(nb), 16
            z += drop
            k -= drop
            v = q
        for i in range(min(k, s + v)):
            window[q - v + i] = p['digits'][z + i]
    if w == 18 and v + s <= 9:
        val = int(''.join(str(c & 15) for c in window[9:]))
    else:
        val = 0
        for c in window:
            val = val * 10 + (c & 15)
    if p['neg']:
        val = -val
    return (val & MASK128).to_bytes(16, 'little')[:nb], 16 if err else 0


# ---- powers -------------------------------------------------------------

def pwfb(b, n):
    if b == 0.0:
        return 0.0, -1 if n <= 0 else 0
    if n == 0:
        return 1.0, 0
    if n == 1:
        return b, 0
    if n == 2:
        return b * b, 0
    if b == 1.0:
        return 1.0, 0
    if b == -1.0:
        return (-1.0 if n % 2 else 1.0), 0
    m = abs(n)
    while m % 2 == 0:
        b = b * b
        m //= 2
    if b > 1 or b < -1 or n > 0:
        acc, num = b, 1.0
    else:
        acc, num = 2 * b, 2.0
    m //= 2
    while m > 0:
        b = b * b
        if m % 2:
            acc = acc * b
        m //= 2
    if n > 0:
        return acc, 0
    try:
        return num / acc, 0
    except ZeroDivisionError:
        return math.copysign(math.inf, num) * math.copysign(1.0, acc), 0


H = 1.5 * 2.0 ** 48
T1 = [16.0 / (16 + j) for j in range(17)]
LOGP = [0.4426950408889634, -0.7213475204444655, 0.48089834695205497, -0.3606737574148283,
        0.28853865369924825, -0.24042481332216814, 0.20516771447609009, -0.16157767088689848]
LOGN = [0.4426950408889634, -0.721347520444495, 0.48089834695349276, -0.36067376279735935,
        0.2885386656386585, -0.24047386381182606, 0.2051175369653475, -0.2004501905847961]
EXPC = [0.6931471805599468, 0.24022650695909842, 0.05550410865209362, 0.009618129113139511,
        0.0013333818815479594, 0.0001540330470910536]


def exact_tables():
    import mpmath
    mpmath.mp.prec = 200
    t2 = [float(mpmath.log(1 + mpmath.mpf(j) / 16, 2)) for j in range(17)]
    t3 = [float(mpmath.power(2, mpmath.mpf(i) / 16) - 1) for i in range(16)]
    return t2, t3


T2, T3 = exact_tables()
HEAD = 0xFFFFFFFFF8000000


def positive_base_power(x, y):
    k = ((d2b(x) >> 52) & 0x7FF) - 1023
    m = b2d((d2b(x) & ((1 << 52) - 1)) | 0x3FF0000000000000)
    t = m + H
    j = (d2b(t) & 0xFFFFF) - 16
    r = (H - t) + m
    u = r * T1[j]
    c = LOGP if u >= 0 else LOGN
    p = c[7]
    for i in range(6, -1, -1):
        p = p * u + c[i]
    l = u + u * p
    s = (l + T2[j]) + k
    tail = ((k - s) + T2[j]) + l
    sh = b2d(d2b(s) & HEAD)
    tail = (s - sh) + tail
    yh = b2d(d2b(y) & HEAD)
    zh = sh * yh
    zl = (y - yh) * sh + y * tail
    z = zh + zl
    zt = (zh - z) + zl
    if z <= -1023:
        return 0.0
    if z >= 1024:
        return 1.7976931348623157e308
    tz = z + H
    i = d2b(tz) & 0xF
    f = ((H - tz) + z) + zt
    q = EXPC[5]
    for dd in range(4, -1, -1):
        q = q * f + EXPC[dd]
    q = q * f
    res = ((q * T3[i] + q) + T3[i]) + 1
    sixteenths = int((tz - H) * 16)
    shift = (sixteenths - i) // 16
    field = (d2b(res) >> 52) & 0x7FF
    assert 1 <= field + shift <= 2046
    return b2d(d2b(res) + (shift << 52))


def classify_exponent(y):
    if y == 0:
        return 'even'
    if math.isinf(y):
        return 'odd'
    if y != math.floor(y):
        return 'no'
    return 'odd' if int(y) % 2 else 'even'


def pwff(a, b):
    if a > 0:
        return positive_base_power(a, b), 0
    if a == 0:
        return 0.0, 0 if b > 0 else -1
    kind = classify_exponent(b)
    if kind == 'no':
        return 0.0, -1
    r = positive_base_power(-a, b)
    return (-r if kind == 'odd' else r), 0

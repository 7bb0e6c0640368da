"""A second transcription of the work-format arithmetic, step by step as the
rules state it: 16-bit limbs, multiplication by ten as 2M + 8M, products
reduced one division by ten at a time, and division by hexadecimal long
division with repeated additions of the negated divisor. Work numbers are
(M, E) with M the unsigned 192-bit pattern."""

MASK = (1 << 192) - 1
TEN_TO_38 = 10 ** 38


def signed(m):
    return m - (1 << 192) if m >> 191 else m


def pattern(value):
    return value & MASK


def negate(x):
    return (((x[0] ^ MASK) + 1) & MASK, x[1])


def times_ten(m):
    return ((m << 1) + (m << 3)) & MASK


def add(a, b):
    (am, ae), (bm, be) = a, b
    if ae > be:
        for _ in range(ae - be):
            am = times_ten(am)
        e = be
    else:
        for _ in range(be - ae):
            bm = times_ten(bm)
        e = ae
    return ((am + bm) & MASK, e)


def subtract(a, b):
    return add(a, negate(b))


def compare(a, b):
    d = subtract(a, b)[0]
    if d >> 191:
        return -1
    return 1 if d else 0


def magnitude(m):
    return ((m ^ MASK) + 1) & MASK if m >> 191 else m


def multiply(a, b):
    na, nb = a[0] >> 191, b[0] >> 191
    p = magnitude(a[0]) * magnitude(b[0])
    e = a[1] + b[1]
    divisions, remainder = 0, 0
    while (p >> 192) or ((p >> 191) & 1) or (p & MASK) >= TEN_TO_38:
        p, remainder = divmod(p, 10)
        e += 1
        divisions += 1
    r = p & MASK
    if divisions and remainder >= 5:
        r = (r + 1) & MASK
    if na != nb:
        r = ((r ^ MASK) + 1) & MASK
    return (r, e)


def add_hex(digits, at, addend, n):
    carry = 0
    for i in range(n):
        s = digits[at + i] + addend[i] + carry
        digits[at + i] = s % 16
        carry = s // 16


def divide(a, b):
    na, nb = a[0] >> 191, b[0] >> 191
    am, bm = magnitude(a[0]), magnitude(b[0])
    if am == 0:
        return a
    if bm == 0:
        r = (1 << 127) - 1
        if na != nb:
            r = ((r ^ MASK) + 1) & MASK
        return (r, 32767)
    alimbs = [(am >> (16 * i)) & 0xFFFF for i in range(12)]
    blimbs = [(bm >> (16 * i)) & 0xFFFF for i in range(12)]
    ta = max(i for i in range(12) if alimbs[i])
    tb = max(i for i in range(12) if blimbs[i])
    d = [0] * 104
    for i in range(ta + 1):
        for k in range(4):
            d[4 * (i + 23 - ta) + k] = (alimbs[i] >> (4 * k)) & 15
    top = alimbs[ta]
    lz = 0
    while not (top >> (4 * (3 - lz))) & 15:
        lz += 1
    nbd = 0
    while bm >> (4 * nbd):
        nbd += 1
    K = (96 - lz - nbd) | 3
    w = 4 * tb + 8
    divisor = [(bm >> (4 * i)) & 15 for i in range(w)]
    negated = [15 - x for x in divisor]
    add_hex(negated, 0, [1] + [0] * (w - 1), w)
    qdigits = []
    for k in range(K, -1, -1):
        count = 0
        while True:
            add_hex(d, k, negated, w)
            count += 1
            if d[k + w - 1] >= 8:
                break
        add_hex(d, k, divisor, w)
        qdigits.append(count - 1)
    q = [0] * 26
    p = (K + 1) // 4 - 1
    for j in range(p + 1):
        q[25 - j] = (qdigits[4 * j] << 12) | (qdigits[4 * j + 1] << 8) | (qdigits[4 * j + 2] << 4) | qdigits[4 * j + 3]
    nonzero = [i for i in range(26) if q[i]]
    lo, hi = nonzero[0], nonzero[-1]
    if hi - lo > 10:
        lo = hi - 10
    s = 48 - p - ta - lo
    if s > 8:
        lo += s - 8
        s = 8
        if hi - lo < 8:
            s = 16 - (hi - lo)
            lo = hi - 8
    r = 0
    for i in range(hi - lo + 1):
        if lo + i >= 0:
            r |= q[lo + i] << (16 * i)
    if lo > 0 and q[lo - 1] & 0x8000:
        r += 1
    x = (r, a[1] - b[1])
    factor = (152587890625, -16) if s > 0 else (65536, 0)
    for _ in range(abs(s)):
        x = multiply(x, factor)
    return negate(x) if na != nb else x


def annuity(rate, periods, places):
    """ANNUITY of a binary rate (M, E) and integer periods, stored with
    `places` decimal places as binary results are: the scaled integer."""
    one = (1, 0)
    if rate[0] == 0:
        result = divide(one, (periods, 0))
    else:
        p = one
        factor = add(rate, one)
        for _ in range(periods):
            p = multiply(p, factor)
        m, e = divide(one, p)
        if e < -55:
            while e < -54:
                m, dropped = divmod(m, 10)
                if dropped >= 5:
                    m += 1
                e += 1
        q = subtract(one, (m, e))
        if q[0] == 0:
            return None
        result = divide(rate, q)
    m, e = signed(result[0]), result[1]
    if e >= -places:
        return m * 10 ** (e + places)
    kept, dropped = divmod(abs(m) // 10 ** (-places - e - 1), 10)
    kept += dropped >= 5
    return -kept if m < 0 else kept

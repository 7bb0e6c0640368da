#!/usr/bin/env python3
"""Independent decoder of the sort engine's key kinds.

Each key field is decoded into the value it stands for (a number, a float,
a sequence of units or weights), and two keys are ordered by those values;
nothing here walks bytes the way the engine does. The script writes random
key pairs of every kind, character mode and direction with the expected
comparison result (16 first goes first, 0 second goes first, 32 equal):

    python3 key_decoder.py > data/key_cases.txt
"""
import random
import struct
import sys

rng = random.Random(51)

# A collating table with ties: lower and upper case letters weigh the same.
TABLE = list(range(256))
for c in range(ord('a'), ord('z') + 1):
    TABLE[c] = c - 32
MASK = 0x5A

POS, NEG, NONE = 1, -1, 0

# Overpunched sign bytes by character mode: byte -> (digit, sign).
def overpunch_map(mode):
    m = {}
    if mode == 2:
        for d in range(10):
            m[0x30 + d] = (d, POS); m[0x40 + d] = (d, POS); m[0x50 + d] = (d, NEG)
    elif mode == 4:
        for d in range(10):
            m[0x30 + d] = (d, POS); m[0x70 + d] = (d, NEG)
    elif mode == 5:
        for d in range(10):
            m[0x30 + d] = (d, POS)
        m[0x7B] = (0, POS); m[0x7D] = (0, NEG)
        for d in range(1, 10):
            m[0x40 + d] = (d, POS); m[0x49 + d] = (d, NEG)
    return m

def digits_value(ds):
    v = 0
    for d in ds:
        v = v * 10 + d
    return v

def decode_packed(b):
    digits = []
    for byte in b[:-1]:
        digits += [byte >> 4, byte & 15]
    digits.append(b[-1] >> 4)
    s = b[-1] & 15
    sign = POS if s in (0xA, 0xC, 0xE, 0xF) else NEG if s in (0xB, 0xD) else NONE
    return digits_value(digits), sign

def decode_zoned(kind, mode, b):
    if mode == 0:  # sign in the high nibble of the last byte, whatever the kind
        digits = [x - 0x30 for x in b[:-1]] + [b[-1] & 15]
        s = b[-1] >> 4
        sign = POS if s in (0xA, 0xC, 0xE, 0xF) else NEG if s in (0xB, 0xD) else NONE
        return digits_value(digits), sign
    if kind in (0x82, 0x88):
        sign_byte = b[0] if kind == 0x82 else b[-1]
        body = b[1:] if kind == 0x82 else b[:-1]
        sign = POS if sign_byte == 0x2B else NEG if sign_byte == 0x2D else NONE
        return digits_value([x - 0x30 for x in body]), sign
    m = overpunch_map(mode)
    if kind == 0x84:
        d, sign = m.get(b[0], (None, NONE))
        digits = [d] + [x - 0x30 for x in b[1:]]
    else:
        d, sign = m.get(b[-1], (None, NONE))
        digits = [x - 0x30 for x in b[:-1]] + [d]
    return digits_value(digits), sign

def signed_order(a, b):
    """Numbers with signs; a key without a valid sign takes the other's."""
    (va, sa), (vb, sb) = a, b
    if sa == NONE: sa = sb if sb != NONE else POS
    if sb == NONE: sb = sa
    if sa != sb:
        return -1 if sa == NEG else 1
    c = (va > vb) - (va < vb)
    return -c if sa == NEG else c

def float_order(a, b):
    fmt = '<f' if len(a) == 4 else '<d'
    fa, fb = struct.unpack(fmt, a)[0], struct.unpack(fmt, b)[0]
    na, nb = a[-1] >> 7, b[-1] >> 7
    if na != nb:
        return -1 if na else 1
    return (fa > fb) - (fa < fb)

def cmp(x, y):
    return (x > y) - (x < y)

def order(kind, mode, a, b):
    if kind in (0x0001, 0x0040):
        return cmp(list(a), list(b))
    if kind == 0x4000:
        return cmp(a[0] & MASK, b[0] & MASK)
    if kind == 0x2000:
        return cmp([TABLE[x] for x in a], [TABLE[x] for x in b])
    if kind in (0x2100, 0x2200):
        bo = 'little' if kind == 0x2100 else 'big'
        units = lambda k: [int.from_bytes(k[i:i + 2], bo) for i in range(0, len(k), 2)]
        return cmp(units(a), units(b))
    if kind == 0x0020:
        return cmp(int.from_bytes(a, 'big', signed=True), int.from_bytes(b, 'big', signed=True))
    if kind == 0x0021:
        return cmp(int.from_bytes(a, 'little', signed=True), int.from_bytes(b, 'little', signed=True))
    if kind == 0x0041:
        return cmp(int.from_bytes(a, 'little'), int.from_bytes(b, 'little'))
    if kind == 0x0081:
        return float_order(a, b)
    if kind == 0x0002:
        return signed_order(decode_packed(a), decode_packed(b))
    return signed_order(decode_zoned(kind, mode, a), decode_zoned(kind, mode, b))

# Generators of valid keys.
def gen_bytes(n, alphabet=None):
    return bytes(rng.choice(alphabet) if alphabet else rng.randrange(256) for _ in range(n))

def gen_packed(n):
    body = bytes(rng.randrange(10) << 4 | rng.randrange(10) for _ in range(n - 1))
    sign = rng.choice([0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x0, 0x5, 0x9])  # invalid signs too
    return body + bytes([rng.randrange(10) << 4 | sign])

def gen_zoned(kind, mode, n):
    digits = lambda k: bytes(0x30 + rng.randrange(10) for _ in range(k))
    if mode == 0:
        sign = rng.choice([0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x3, 0x0])
        return digits(n - 1) + bytes([sign << 4 | rng.randrange(10)])
    if kind == 0x82:
        return bytes([rng.choice([0x2B, 0x2D, 0x20])]) + digits(n - 1)
    if kind == 0x88:
        return digits(n - 1) + bytes([rng.choice([0x2B, 0x2D, 0x78])])
    punched = rng.choice(sorted(overpunch_map(mode)))
    if kind == 0x84:
        return bytes([punched]) + digits(n - 1)
    return digits(n - 1) + bytes([punched])

def gen_float(n):
    fmt = '<f' if n == 4 else '<d'
    v = rng.choice([0.0, -0.0, float('inf'), float('-inf'), rng.uniform(-1e6, 1e6), rng.uniform(-2, 2),
                    float(rng.randrange(-3, 4))])
    return struct.pack(fmt, v)

def gen(kind, mode, n):
    if kind == 0x0002: return gen_packed(n)
    if kind in (0x0008, 0x0082, 0x0084, 0x0088): return gen_zoned(kind, mode, n)
    if kind == 0x0081: return gen_float(n)
    if kind == 0x2000: return gen_bytes(n, list(b'aAbBcC'))
    return gen_bytes(n, [0x00, 0x01, 0x7F, 0x80, 0xFF, 0x41] if rng.random() < 0.5 else None)

def near(kind, mode, a, n):
    """A key equal to `a` or differing in one place, so that ties and late differences show."""
    if rng.random() < 0.3:
        return a
    b = gen(kind, mode, n)
    if rng.random() < 0.5 and len(a) > 1:
        i = rng.randrange(len(a))
        return a[:i] + b[i:]
    return b

KINDS = [0x0001, 0x0040, 0x4000, 0x2000, 0x2100, 0x2200, 0x0020, 0x0021, 0x0041, 0x0081, 0x0002,
         0x0008, 0x0082, 0x0084, 0x0088]
ZONED = (0x0008, 0x0082, 0x0084, 0x0088)

out = sys.stdout
out.write('table ' + bytes(TABLE).hex() + '\n')
out.write('mask %02x\n' % MASK)
for kind in KINDS:
    for mode in ((0, 2, 4, 5) if kind in ZONED else (0,)):
        for desc in (0, 1):
            for _ in range(60):
                if kind == 0x0081: n = rng.choice([4, 8])
                elif kind == 0x4000: n = 1
                elif kind in (0x2100, 0x2200): n = 2 * rng.randrange(1, 4)
                elif kind in (0x0082, 0x0088): n = rng.randrange(2, 6)
                else: n = rng.randrange(1, 6)
                a = gen(kind, mode, n)
                b = near(kind, mode, a, n)
                c = order(kind, mode, a, b)
                if desc: c = -c
                expected = 32 if c == 0 else 16 if c < 0 else 0
                out.write('%04x %d %d %s %s %d\n' % (kind, mode, desc, a.hex(), b.hex(), expected))

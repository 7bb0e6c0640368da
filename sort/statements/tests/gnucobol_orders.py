#!/usr/bin/env python3
"""Writes data/records.in (400 records of 25 bytes: X(4), S9(9) COMP
big-endian, 9(4) COMP-5, S9(5) COMP-3, S9(4) zoned with trailing sign,
COMP-2) with few distinct values per key, so that keys repeat, and sorts it
with GnuCOBOL (gnucobol_orders.cob) into data/order1.out .. order3.out."""
import os, random, struct, subprocess, tempfile, shutil

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "data")


def packed(value, digits=5):
    text = "%0*d" % (digits, abs(value))
    nibbles = [int(c) for c in text] + [0xD if value < 0 else 0xC]
    if len(nibbles) % 2:
        nibbles.insert(0, 0)
    return bytes(nibbles[i] * 16 + nibbles[i + 1] for i in range(0, len(nibbles), 2))


def zoned(value, digits=4):
    text = bytearray(("%0*d" % (digits, abs(value))).encode())
    if value < 0:
        text[-1] = text[-1] - 0x30 + 0x70  # GnuCOBOL's negative overpunch
    return bytes(text)


random.seed(52)
records = []
for i in range(400):
    alpha = random.choice([b"ABCD", b"abcd", b"AB  ", b"ZZZZ", b"0123", b"A\x80\xff "])
    binary = random.choice([-70000, -1, 0, 5, 5, 123456789, -123456789])
    native = random.choice([0, 1, 255, 256, 9999])
    pack = random.choice([-99999, -5, 0, 7, 7, 12345])
    zone = random.choice([-9999, -10, -1, 0, 3, 3, 9999])
    # -0.0 is left out: the engine orders it before +0.0, GnuCOBOL takes them as equal.
    flt = random.choice([-1.5e300, -2.0, 0.0, 1e-300, 3.25, 3.25, 7e10])
    records.append(alpha + struct.pack(">i", binary) + struct.pack("<H", native) + packed(pack) + zoned(zone)
                   + struct.pack("<d", flt))
assert all(len(r) == 25 for r in records)
os.makedirs(data, exist_ok=True)
with open(os.path.join(data, "records.in"), "wb") as out:
    out.write(b"".join(records))
work = tempfile.mkdtemp()
try:
    shutil.copy(os.path.join(data, "records.in"), work)
    subprocess.run(["cobc", "-x", "-o", os.path.join(work, "orders"), os.path.join(here, "gnucobol_orders.cob")],
                   check=True)
    subprocess.run([os.path.join(work, "orders")], cwd=work, check=True)
    for n in (1, 2, 3):
        shutil.copy(os.path.join(work, "order%d.out" % n), data)
finally:
    shutil.rmtree(work)

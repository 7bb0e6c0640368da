#!/usr/bin/env python3
"""Writes keys.in (300 records of 35 bytes: X(3), S9(4) SIGN LEADING,
S9(4) SIGN LEADING SEPARATE, S9(4) SIGN TRAILING SEPARATE, S9(4), S9(7)
COMP-3, S9(9) COMP big-endian, S9(4) COMP-5, COMP-1) with few distinct
values per key, so that keys repeat, and sorts it with GnuCOBOL
(sort_keys.cbl) into keys1.out .. keys4.out beside this script."""
import os, random, shutil, struct, subprocess, tempfile

here = os.path.dirname(os.path.abspath(__file__))


def digits(value, count=4):
    return bytearray(("%0*d" % (count, abs(value))).encode())


def overpunched(value, at):
    text = digits(value)
    if value < 0:
        text[at] = text[at] - 0x30 + 0x70  # GnuCOBOL's negative overpunch
    return bytes(text)


def separate(value, leading):
    sign = b"-" if value < 0 else b"+"
    return sign + bytes(digits(value)) if leading else bytes(digits(value)) + sign


def packed(value, count=7):
    nibbles = [int(c) for c in "%0*d" % (count, abs(value))] + [0xD if value < 0 else 0xC]
    if len(nibbles) % 2:
        nibbles.insert(0, 0)
    return bytes(nibbles[i] * 16 + nibbles[i + 1] for i in range(0, len(nibbles), 2))


random.seed(62)
numbers = [-9999, -120, -1, 0, 7, 7, 450, 9999]
records = []
for _ in range(300):
    pick = lambda: random.choice(numbers)
    # -0.0 is left out: the engine orders it before +0.0, GnuCOBOL takes them as equal.
    record = (random.choice([b"ABC", b"abc", b"A  ", b"0\x80\xff"]) + overpunched(pick(), 0)
              + separate(pick(), True) + separate(pick(), False) + overpunched(pick(), 3)
              + packed(random.choice([-9999999, -5, 0, 3, 3, 1234567]))
              + struct.pack(">i", random.choice([-70000, -1, 0, 5, 5, 123456789]))
              + struct.pack("<h", random.choice([-32768, -2, 0, 1, 1, 32767]))
              + struct.pack("<f", random.choice([-1.5e30, -2.0, 0.0, 1e-30, 3.25, 3.25, 7e10])))
    assert len(record) == 35
    records.append(record)
with open(os.path.join(here, "keys.in"), "wb") as out:
    out.write(b"".join(records))
work = tempfile.mkdtemp()
try:
    shutil.copy(os.path.join(here, "keys.in"), work)
    subprocess.run(["cobc", "-x", "-o", os.path.join(work, "sortkeys"), os.path.join(here, "sort_keys.cbl")],
                   check=True)
    subprocess.run([os.path.join(work, "sortkeys")], cwd=work, check=True)
    for n in (1, 2, 3, 4):
        shutil.copy(os.path.join(work, "keys%d.out" % n), here)
finally:
    shutil.rmtree(work)

#!/usr/bin/env python3
"""Writes records that Python's csv module builds from lists of fields, and
the fields it reads back, as C++ cases for the CSV STRING and UNSTRING tests
(../python_csv.inc). Run by hand; the tests do not need Python.

Fields are drawn from letters, spaces, commas and quotes, never ending with
a space (STRING drops trailing spaces of its items) and never holding line
breaks (a CSV record of this runtime is one item, not a line).
"""
import csv
import io
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'python_csv.inc')
ALPHABET = 'AB xy,"'
MAX_FIELDS = 5


def field(rng):
    text = ''.join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 8)))
    return text.rstrip(' ')


def written(fields, quoting):
    out = io.StringIO()
    csv.writer(out, quoting=quoting, lineterminator='').writerow(fields)
    return out.getvalue()


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    rng = random.Random(30)
    cases = [['ABC', 'D"E', 'F,G', ''], ['', ''], ['"quoted"', 'a,b,c', ' lead'], ['x']]
    cases += [[field(rng) for _ in range(rng.randint(1, MAX_FIELDS))] for _ in range(60)]
    rows = []
    for fields in cases:
        minimal = written(fields, csv.QUOTE_MINIMAL)
        every = written(fields, csv.QUOTE_ALL)
        # A lone empty field is written as "" by Python; STRING writes nothing.
        if fields == ['']:
            continue
        read = next(csv.reader([minimal]))
        assert read == fields, (fields, read)
        assert next(csv.reader([every])) == fields
        rows.append('    {{%s}, %d, %s, %s},' % (', '.join(c_string(f) for f in fields), len(fields),
                                               c_string(minimal), c_string(every)))
    with open(OUT, 'w') as f:
        f.write('// Written by golden/python_csv.py; do not edit.\n')
        f.write('// fields, field count, csv.writer QUOTE_MINIMAL record, QUOTE_ALL record\n')
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

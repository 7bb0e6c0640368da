#!/usr/bin/env python3
"""The records a program reads from a text print file, one hex line each.

Usage: read_lines.py FILE RECORD_LENGTH [utf16le|utf16be]

Lines end at LF (a UTF-16 LF for national files); a CR right before the LF,
or at the very end of the data, belongs to the line end. A line longer than
the record length is read as several records. A national file that ends in
half a UTF-16 unit is read up to its last whole unit; its byte-order mark
is no character.
"""
import sys

path, length = sys.argv[1], int(sys.argv[2])
encoding = sys.argv[3] if len(sys.argv) > 3 else None
data = open(path, "rb").read()
unit = 2 if encoding else 1
if encoding and data[:2] == (b"\xff\xfe" if encoding == "utf16le" else b"\xfe\xff"):
    data = data[2:]
data = data[: len(data) - len(data) % unit]
units = [data[i:i + unit] for i in range(0, len(data), unit)]


def code(c):
    if unit == 1:
        return c
    return (c + b"\0") if encoding == "utf16le" else (b"\0" + c)


lf, cr = code(b"\n"), code(b"\r")
lines, line = [], []
for u in units:
    if u == lf:
        lines.append((line, True))
        line = []
    else:
        line.append(u)
if line:
    lines.append((line, False))
per_record = length // unit
for line, _ in lines:
    if line and line[-1] == cr:
        line = line[:-1]
    if not line:
        print("")
        continue
    for start in range(0, len(line), per_record):
        print(b"".join(line[start:start + per_record]).hex())

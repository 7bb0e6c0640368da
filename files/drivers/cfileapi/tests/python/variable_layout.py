#!/usr/bin/env python3
"""Writes variable_records.dat: the records of the C file API's variable
record sequential case in the layout of such a file, each record framed
by its length as a 32-bit little-endian number before and after it."""
import os
import struct

RECORDS = [b"abc", b"twenty characters!!!", b"x", b"ends with spaces   "]

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "variable_records.dat"), "wb") as out:
    for record in RECORDS:
        out.write(struct.pack("<I", len(record)) + record + struct.pack("<I", len(record)))

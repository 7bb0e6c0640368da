#!/usr/bin/env python3
"""The name hash of the debug information's name index, written on its own:
the name's bytes, zero-padded to a multiple of 4, XORed into 4 bytes, read
big-endian, modulo 101. Reads one hex-encoded name per line, prints each
name's hash."""
import sys

for line in sys.stdin.read().split():
    name = bytes.fromhex(line)
    padded = name + b"\0" * (-len(name) % 4)
    folded = [0, 0, 0, 0]
    for i, byte in enumerate(padded):
        folded[i % 4] ^= byte
    print(int.from_bytes(bytes(folded), "big") % 101)

#!/usr/bin/env python3
"""Writes framing streams of a mutation run, for replay by a pipe server.

mutate_streams.py FOLDER COUNT SEED

Each stream starts from good framing (variable records between their
32-bit little-endian lengths, text lines ended by CR LF or LF, UTF-16
national lines) and is mutated: lengths replaced by large, signed or
disagreeing values, the stream cut anywhere, CR and LF moved, inserted and
dropped, odd bytes added to national text. FOLDER/NNN.bin are the streams.
"""
import os
import random
import struct
import sys


def good_variable(rng):
    out = b""
    for _ in range(rng.randint(1, 6)):
        body = bytes(rng.randint(32, 126) for _ in range(rng.randint(0, 20)))
        out += struct.pack("<I", len(body)) + body + struct.pack("<I", len(body))
    return out


def good_text(rng, national):
    out = b""
    for _ in range(rng.randint(1, 6)):
        line = "".join(chr(rng.randint(65, 90)) for _ in range(rng.randint(0, 14)))
        end = rng.choice(["\r\n", "\n"])
        out += (line + end).encode("utf-16-le" if national else "latin-1")
    return out


def mutate(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randint(0, 6)
        at = rng.randint(0, len(data)) if data else 0
        if kind == 0 and len(data) >= 4:
            at = rng.randint(0, len(data) - 4)
            value = rng.choice([0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, rng.randint(0, 100), 65536])
            data[at:at + 4] = struct.pack("<I", value)
        elif kind == 1:
            data = data[:at]
        elif kind == 2:
            data[at:at] = rng.choice([b"\r", b"\n", b"\r\n", b"\r\0", b"\n\0"])
        elif kind == 3 and data:
            del data[min(at, len(data) - 1)]
        elif kind == 4:
            data[at:at] = bytes([rng.randint(0, 255)])
        elif kind == 5:
            data += rng.choice([b"\r", b"\0", b"A"])
        else:
            data[at:at] = bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 8)))
    return bytes(data)


def main():
    folder, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        source = rng.choice([good_variable(rng), good_text(rng, False), good_text(rng, True)])
        with open(os.path.join(folder, "%03d.bin" % i), "wb") as out:
            out.write(mutate(rng, source))


if __name__ == "__main__":
    main()

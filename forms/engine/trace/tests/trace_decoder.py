"""Reads a preview trace file with nothing but struct and prints one line
per record: 'op N' for a marker, 'kind K length L' for a data record, with
the fields a reader relies on for the fixed kinds."""
import struct
import sys

FIXED = {2: 256, 3: 256, 7: 128, 8: 136, 13: 6, 16: 1312}

data = open(sys.argv[1], "rb").read()
at = 0
while at < len(data):
    kind = data[at]
    if kind == 1:
        print("op %d" % data[at + 1])
        at += 2
        continue
    (length,) = struct.unpack_from("<I", data, at + 1)
    body = data[at + 5:at + 5 + length]
    if len(body) != length:
        print("short record")
        sys.exit(1)
    if kind in FIXED and FIXED[kind] != length:
        print("kind %d has length %d" % (kind, length))
        sys.exit(1)
    line = "kind %d length %d" % (kind, length)
    if kind == 16:
        (name_slot,) = struct.unpack_from("<I", body, 100)
        (follows,) = struct.unpack_from("<I", body, 256)
        name = body[272:].split(b"\0", 1)[0].decode()
        line += " slot %d follows %d name '%s'" % (name_slot, follows, name)
    elif kind == 2:
        (options, owner) = struct.unpack_from("<II", body, 4)
        line += " options 0x%08x owner %d" % (options, struct.unpack_from("<I", body, 12)[0])
    elif kind == 13:
        line += " '%s'" % body.decode()
    elif kind == 4 and length >= 2:
        line += " first %d" % struct.unpack_from("<h", body, 0)[0]
    print(line)
    at += 5 + length
print("bytes %d" % len(data))

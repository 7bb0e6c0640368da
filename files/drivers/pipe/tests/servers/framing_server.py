#!/usr/bin/env python3
"""Pipe servers of the pipe drivers' tests, on an AF_UNIX stream socket.

framing_server.py SOCKET MODE [ARGUMENT]

MODES
  send-frames LENGTHS   sends variable records framed by their 32-bit
                        little-endian length before and after, built with
                        struct; LENGTHS is a list such as "3:3,3:4,12:12"
                        (leading:trailing length; the record is that many
                        letters of the leading length, cut at 64 KiB)
  send-hex HEX          sends the bytes written in hexadecimal, then closes
  send-split HEX|HEX    sends each part in its own write, 50 ms apart
  receive-frames FILE   reads the whole stream, checks the framing with
                        struct (each record's two lengths agree) and writes
                        one line per record, "length:text", to FILE; a
                        broken frame writes "BROKEN" and exits 3
  receive FILE          keeps the raw stream in FILE
  vanish COUNT          accepts, reads COUNT bytes, then closes its end
  busy                  listens with a queue of one and fills it itself,
                        never accepting: the next client finds it busy
  silent                accepts and neither sends nor closes
"""
import os
import socket
import struct
import sys
import time


def listen(path, backlog=1, filled=False):
    """The listening socket, and the client that fills its queue when
    `filled`. The name appears only once the socket is ready for the test
    (tests wait for it): listening, and with its queue full when asked."""
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path + ".tmp")
    server.listen(backlog)
    filler = None
    if filled:
        filler = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        filler.connect(path + ".tmp")
    os.rename(path + ".tmp", path)
    return server, filler


def read_all(connection):
    chunks = []
    while True:
        data = connection.recv(65536)
        if not data:
            return b"".join(chunks)
        chunks.append(data)


def frames(spec):
    out = b""
    for item in spec.split(","):
        if not item:
            continue
        leading, trailing = (int(x) for x in item.split(":"))
        body = bytes((65 + i % 26) for i in range(min(leading, 65536)))
        out += struct.pack("<I", leading) + body + struct.pack("<I", trailing)
    return out


def check_frames(data):
    lines = []
    at = 0
    while at < len(data):
        if at + 4 > len(data):
            return lines, False
        (length,) = struct.unpack_from("<I", data, at)
        end = at + 4 + length
        if end + 4 > len(data):
            return lines, False
        (trailing,) = struct.unpack_from("<I", data, end)
        if trailing != length:
            return lines, False
        lines.append("%d:%s" % (length, data[at + 4:end].decode("latin-1")))
        at = end + 4
    return lines, True


def main():
    path, mode = sys.argv[1], sys.argv[2]
    argument = sys.argv[3] if len(sys.argv) > 3 else ""
    if mode == "busy":
        # The queue (one connection) filled by a client that is never
        # accepted, before the test's client may come.
        server, filler = listen(path, 0, filled=True)
        time.sleep(60)
        return 0
    server, _ = listen(path)
    connection, _ = server.accept()
    if mode == "send-frames":
        connection.sendall(frames(argument))
    elif mode == "send-hex":
        connection.sendall(bytes.fromhex(argument))
    elif mode == "send-split":
        for part in argument.split("|"):
            connection.sendall(bytes.fromhex(part))
            time.sleep(0.05)
    elif mode == "receive-frames":
        lines, whole = check_frames(read_all(connection))
        with open(argument, "w") as out:
            out.write("\n".join(lines + ([] if whole else ["BROKEN"])) + "\n")
        return 0 if whole else 3
    elif mode == "receive":
        with open(argument, "wb") as out:
            out.write(read_all(connection))
    elif mode == "vanish":
        wanted = int(argument)
        got = 0
        while got < wanted:
            data = connection.recv(wanted - got)
            if not data:
                break
            got += len(data)
        connection.close()
        server.close()
        time.sleep(60)
        return 0
    elif mode == "silent":
        time.sleep(60)
        return 0
    connection.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

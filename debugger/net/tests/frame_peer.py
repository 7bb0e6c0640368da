#!/usr/bin/env python3
"""A peer of the remote debugging frames, written with the socket and struct
modules alone, so that the layer meets a frame coder it did not write.

    frame_peer.py connect HOST PORT STEP...
    frame_peer.py listen HOST STEP...      (prints "port N", then serves one connection)

Steps, run in order, each printing one line where it reports:
    send:ORDER:MODE:VERSION:CODE:BODY[:TRAILER[:CUT]]
        ORDER '<' little-endian (byte-order code 0) or '>' big-endian (1);
        MODE, VERSION, CODE numbers (0x.. allowed); BODY a byte count of the
        test pattern, 'xHEX' bytes, or 'nLENGTH' a length field with no body
        sent; TRAILER two characters (default "@@"); CUT sends only that many
        bytes of the frame (the next step says what follows).
    recv      read one frame: "reply CODE ORDER LENGTH SUM HEAD-OF-BODY-HEX"
    await:PATH  wait until the file PATH exists (the test's go-ahead)
and close, hold and pause (testing/stream_peer.py).
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from stream_peer import listen_once, receive_exactly, run_steps  # noqa: E402


def pattern(length):
    return bytes((i * 31 + 7) & 0xFF for i in range(length))


def number(text):
    return int(text, 0)


def frame(order, mode, version, code, body, trailer, length=None):
    byte_order = 0 if order == "<" else 1
    if length is None:
        length = len(body)
    head = struct.pack(order + "IIHBBI", mode, code, version, byte_order, 0, length)
    tail = trailer.encode("latin-1")
    if order == ">":
        tail = tail[::-1]
    return head + body + tail


def receive_frame(connection):
    head = receive_exactly(connection, 16)
    order = "<" if head[10] == 0 else ">"
    mode, code, version, byte_order, _, length = struct.unpack(order + "IIHBBI", head)
    body = receive_exactly(connection, length)
    trailer = receive_exactly(connection, 2)
    if order == ">":
        trailer = trailer[::-1]
    print("reply %d %d %d %d %s %s" % (code, byte_order, length, sum(body) & 0xFFFFFFFF, body[:16].hex() or "-",
                                       trailer.decode("latin-1")), flush=True)


def send_step(connection, fields):
    order, mode, version, code, body_text = fields[0], number(fields[1]), number(fields[2]), number(fields[3]), fields[4]
    trailer = fields[5] if len(fields) > 5 and fields[5] else "@@"
    cut = int(fields[6]) if len(fields) > 6 else None
    length = None
    if body_text.startswith("x"):
        body = bytes.fromhex(body_text[1:])
    elif body_text.startswith("n"):
        body, length = b"", int(body_text[1:])
    else:
        body = pattern(int(body_text))
    data = frame(order, mode, version, code, body, trailer, length)
    connection.sendall(data if cut is None else data[:cut])


def await_file(connection, fields):
    while not os.path.exists(":".join(fields)):
        time.sleep(0.01)


ACTIONS = {
    "send": send_step,
    "recv": lambda connection, fields: receive_frame(connection),
    "await": await_file,
}


def main():
    if sys.argv[1] == "connect":
        host, port = sys.argv[2], int(sys.argv[3])
        connection = socket.create_connection((host, port), timeout=60)
        steps = sys.argv[4:]
    else:
        connection = listen_once(sys.argv[2])
        steps = sys.argv[3:]
    connection.settimeout(None)
    run_steps(connection, steps, ACTIONS)


main()

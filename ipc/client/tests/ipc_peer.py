#!/usr/bin/env python3
"""A communication server that breaks the dialogue, written with the socket
and struct modules alone, so that the client meets a reply coder it did not
write.

    ipc_peer.py STEP...   (listens on 127.0.0.1, prints "port N", serves one connection)

Steps, run in order:
    request      read one request whole (its AllLength, network order):
                 prints "request TYPE ALLLENGTH"
    reply:CLASS:DETAIL[:ALLLENGTH[:PIECE]]
                 a reply without a message: the 20-byte header with
                 ALLLENGTH (default 20) in its first word, filled with zeros
                 to ALLLENGTH bytes; sent PIECE bytes at a time (default
                 whole), each piece on its own after a pause
and close, hold and pause (testing/stream_peer.py).
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from stream_peer import listen_once, receive_exactly, run_steps  # noqa: E402


def read_request(connection, fields):
    head = receive_exactly(connection, 4)
    (all_length,) = struct.unpack(">i", head)
    rest = receive_exactly(connection, all_length - 4)
    print("request %s %d" % (chr(rest[36]), all_length), flush=True)


def send_reply(connection, fields):
    error_class, detail = int(fields[0]), int(fields[1])
    all_length = int(fields[2]) if len(fields) > 2 and fields[2] else 20
    piece = int(fields[3]) if len(fields) > 3 else 0
    reply = struct.pack(">iiiiI", all_length, error_class, detail, 0, 0)
    reply += bytes(max(0, all_length - len(reply)))
    if piece == 0:
        connection.sendall(reply)
        return
    for at in range(0, len(reply), piece):
        connection.sendall(reply[at:at + piece])
        time.sleep(0.05)


def main():
    connection = listen_once("127.0.0.1")
    connection.settimeout(60)
    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    run_steps(connection, sys.argv[1:], {"request": read_request, "reply": send_reply})


main()

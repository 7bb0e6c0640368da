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
    close     close the connection
    hold      read until the other side closes: "eof"
    await:PATH  wait until the file PATH exists (the test's go-ahead)
    pause:SECONDS  send nothing for that long
"""
import os
import socket
import struct
import sys
import time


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


def receive_exactly(connection, length):
    data = bytearray()
    while len(data) < length:
        piece = connection.recv(min(65536, length - len(data)))
        if not piece:
            raise EOFError
        data += piece
    return bytes(data)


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
    if cut is not None:
        connection.sendall(data[:cut])
        return False
    connection.sendall(data)
    return True


def run(connection, steps):
    for step in steps:
        fields = step.split(":")
        try:
            if fields[0] == "send":
                if not send_step(connection, fields[1:]):
                    continue
            elif fields[0] == "recv":
                receive_frame(connection)
            elif fields[0] == "close":
                connection.close()
                return
            elif fields[0] == "await":
                while not os.path.exists(":".join(fields[1:])):
                    time.sleep(0.01)
            elif fields[0] == "pause":
                time.sleep(float(fields[1]))
            elif fields[0] == "hold":
                connection.settimeout(60)
                while connection.recv(65536):
                    pass
                print("eof", flush=True)
        except (EOFError, ConnectionError):
            print("eof", flush=True)
            return
    connection.close()


def main():
    if sys.argv[1] == "connect":
        host, port = sys.argv[2], int(sys.argv[3])
        connection = socket.create_connection((host, port), timeout=60)
        connection.settimeout(None)
        run(connection, sys.argv[4:])
    else:
        host = sys.argv[2]
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        listener = socket.socket(family, socket.SOCK_STREAM)
        listener.bind((host, 0))
        listener.listen(1)
        print("port %d" % listener.getsockname()[1], flush=True)
        listener.settimeout(60)
        connection, _ = listener.accept()
        connection.settimeout(None)
        run(connection, sys.argv[3:])


main()

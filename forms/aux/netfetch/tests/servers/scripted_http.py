#!/usr/bin/python3
"""An HTTP server whose replies are scripted by the request's path, for the
URL access tests. Listens on 127.0.0.1 on a free port, prints the port, and
serves until it is killed. Every reply ends the connection.

Paths:
  /echo...            200, the body is the request exactly as received
  /count/NAME         the number of requests counted under NAME
  /reset...           the connection is reset (counted as "reset")
  /status/NNN         a reply with status NNN
  /redirect           302 with a Location and a body; /redirect-bare: without
  /long               Content-Length 100, 120 bytes sent
  /short              Content-Length 100, 50 bytes sent, then the end
  /sized              Content-Length 5000
  /nolength/N         N bytes without Content-Length
  /bytes/N            N bytes with their Content-Length
  /bogus-length/V     Content-Length: V and a body "abc"
  /long-header        a header line of 2,000 bytes
  /decode             the parameter string (after "&", or the body) decoded
                      with Python's base64 after "(" and ")" become "+" "/"
  /relay/MODE         a relay reply: good (payload: the text after "&"),
                      ten (10-byte payload, more bytes behind), fail, short,
                      tiny, path30 (a 30-byte path)
  /mutate/SEED        a canned reply with random bytes changed
  any absolute URL    (a proxy's request) 200, "PROXIED <request line>"
"""
import base64
import random
import socket
import struct
import threading

from listener import serve_forever

counts = {}
lock = threading.Lock()


def count(name):
    with lock:
        counts[name] = counts.get(name, 0) + 1


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None, None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        body += chunk
    return head, body


def pattern(size):
    """The bytes 0, 1, ... 250, 0, 1, ... of a body of that size."""
    return (bytes(range(251)) * (size // 251 + 1))[:size]


def reply(conn, status, body, headers=None, length=True):
    lines = ["HTTP/1.0 %d Scripted" % status]
    if length:
        lines.append("Content-Length: %d" % len(body))
    lines += headers or []
    conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)


def relay_reply(status, error, length, payload):
    return struct.pack("<HHII12x", status, 0, error, length) + payload


def relay(mode, target):
    after = target.partition(b"&")[2]
    if mode == "good":
        return relay_reply(0, 0, len(after), after)
    if mode == "ten":
        return relay_reply(0, 0, 10, b"0123456789" + b"trailing bytes")
    if mode == "fail":
        return relay_reply(1, 1234, 0, b"")
    if mode == "short":
        return relay_reply(0, 0, 100, b"only ten..")
    if mode == "tiny":
        return b"0123456789"
    if mode == "path30":
        path = b"C:\\forms\\overlays\\sample10.ovl"
        return relay_reply(0, 0, len(path), path)
    return b""


def decode(parameter):
    text = parameter.decode("latin-1").replace("(", "+").replace(")", "/")
    raw = base64.b64decode(text + "=" * (-len(text) % 4))
    length = int.from_bytes(raw[:3], "big")
    return raw[3:3 + length]


CANNED = (b"HTTP/1.0 200 OK\r\nContent-Length: 20\r\nLocation: /x\r\n"
          b"Content-Type: text/plain\r\n\r\n01234567890123456789")


def mutate(seed):
    rng = random.Random(seed)
    data = bytearray(CANNED)
    for _ in range(rng.randint(1, 8)):
        kind = rng.randint(0, 2)
        at = rng.randrange(len(data))
        if kind == 0:
            data[at] = rng.randrange(256)
        elif kind == 1:
            del data[at:at + rng.randint(1, 10)]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 10)))
    return bytes(data)


def serve(conn):
    try:
        head, body = read_request(conn)
        if head is None:
            return
        request_line = head.split(b"\r\n")[0]
        target = request_line.split(b" ")[1] if b" " in request_line else b"/"
        path = target.split(b"?")[0].split(b"&")[0].decode("latin-1")
        if target.startswith(b"http://"):
            count("proxy")
            reply(conn, 200, b"PROXIED " + request_line)
        elif path.startswith("/echo"):
            count("echo")
            reply(conn, 200, head + b"\r\n\r\n" + body)
        elif path.startswith("/count/"):
            with lock:
                reply(conn, 200, str(counts.get(path[7:], 0)).encode())
        elif path.startswith("/reset"):
            count("reset")
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif path.startswith("/status/"):
            status = int(path[8:11])
            reply(conn, status, b"status %d" % status)
        elif path == "/redirect":
            reply(conn, 302, b"moved away", ["Location: /echo"])
        elif path == "/redirect-bare":
            reply(conn, 302, b"moved away")
        elif path == "/long":
            reply(conn, 200, b"L" * 120, ["Content-Length: 100"], length=False)
        elif path == "/short":
            reply(conn, 200, b"S" * 50, ["Content-Length: 100"], length=False)
        elif path == "/sized":
            reply(conn, 200, b"z" * 5000)
        elif path.startswith("/nolength/"):
            reply(conn, 200, pattern(int(path[10:])), length=False)
        elif path.startswith("/bytes/"):
            reply(conn, 200, pattern(int(path[7:])))
        elif path.startswith("/bogus-length/"):
            reply(conn, 200, b"abc", ["Content-Length: " + path[14:]], length=False)
        elif path == "/long-header":
            reply(conn, 200, b"ok", ["X-Long: " + "h" * 2000])
        elif path == "/decode":
            parameter = body if body else target.partition(b"&")[2]
            reply(conn, 200, decode(parameter))
        elif path.startswith("/relay/"):
            reply(conn, 200, relay(path[7:], target))
        elif path.startswith("/mutate/"):
            conn.sendall(mutate(int(path[8:])))
        else:
            reply(conn, 404, b"not here")
    except (OSError, ValueError):
        pass
    finally:
        conn.close()


def main():
    serve_forever(serve)


if __name__ == "__main__":
    main()

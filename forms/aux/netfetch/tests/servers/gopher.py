#!/usr/bin/python3
"""A Gopher server for the URL access tests: serves the files of the folder
given as its argument by selector, on 127.0.0.1 on a free port, which it
prints. Unknown selectors get a Gopher error line."""
import os
import sys

from listener import serve_forever


def serve(conn, root):
    try:
        data = b""
        while b"\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
        selector = data.split(b"\r\n")[0].split(b"\n")[0].decode("latin-1").lstrip("/")
        path = os.path.join(root, os.path.basename(selector))
        if selector and os.path.isfile(path):
            with open(path, "rb") as item:
                conn.sendall(item.read())
        else:
            conn.sendall(b"3not found\terror\terror.host\t1\r\n.\r\n")
    finally:
        conn.close()


def main():
    serve_forever(serve, sys.argv[1])


if __name__ == "__main__":
    main()

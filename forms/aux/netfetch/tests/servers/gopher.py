#!/usr/bin/python3
"""A Gopher server for the URL access tests: serves the files of the folder
given as its argument by selector, on 127.0.0.1 on a free port, which it
prints. Unknown selectors get a Gopher error line."""
import os
import socket
import sys
import threading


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
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, sys.argv[1]), daemon=True).start()


if __name__ == "__main__":
    main()

"""What the tests' peers over TCP share (socket module alone): a listener
for one connection, and a connection served step by step.

A step is "NAME[:FIELD...]". Every peer knows these:
    close           close the connection
    hold            read until the other side closes: prints "eof"
    pause:SECONDS   send nothing for that long
and adds its own. A peer that meets the end of the connection where it
expected bytes prints "eof" and stops.
"""
import socket
import time


def listen_once(host):
    """Listens on an ephemeral port of host, prints "port N", accepts one connection."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.bind((host, 0))
    listener.listen(1)
    print("port %d" % listener.getsockname()[1], flush=True)
    listener.settimeout(60)
    connection, _ = listener.accept()
    listener.close()
    return connection


def receive_exactly(connection, length):
    data = bytearray()
    while len(data) < length:
        piece = connection.recv(min(65536, length - len(data)))
        if not piece:
            raise EOFError
        data += piece
    return bytes(data)


def run_steps(connection, steps, actions):
    """Runs the steps in order; actions maps a peer's own step names to
    functions taking the connection and the step's fields."""
    for step in steps:
        fields = step.split(":")
        try:
            if fields[0] == "close":
                connection.close()
                return
            if fields[0] == "hold":
                connection.settimeout(60)
                while connection.recv(65536):
                    pass
                print("eof", flush=True)
            elif fields[0] == "pause":
                time.sleep(float(fields[1]))
            else:
                actions[fields[0]](connection, fields[1:])
        except (EOFError, ConnectionError):
            print("eof", flush=True)
            return
    connection.close()

#!/usr/bin/env python3
"""The kernel server's front end (debugger/relay/tests/relay_front_end.py)
reaching the kernel server through the remote debugging server: it asks
the server at PORT for the worker (1281, 1282, 1283 "dbgworker -!T%u"),
then runs SCENARIO on the same connection, which repeats the environment
exchange with the worker first.

    served_front_end.py PORT SCENARIO ARGUMENTS...
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "relay", "tests"))
import relay_front_end as relay  # noqa: E402


class ServedFrontEnd(relay.FrontEnd):
    def __init__(self, port):
        super().__init__(port)
        self.exchange_environment()
        line = b"dbgworker -!T%u\0"
        relay.send_frame(self.connection, 1283, struct.pack("<I", len(line)) + line)
        code, body = relay.receive_frame(self.connection)
        relay.check("the server started the worker", (code, body) == (1283, b"\0\0"), "%d %s" % (code, body.hex()))


if __name__ == "__main__":
    sys.exit(relay.main(ServedFrontEnd))

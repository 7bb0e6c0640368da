#!/usr/bin/python3
"""An FTP server (pyftpdlib) for the URL access tests: the folder given as
its argument, read-only, for anonymous users and for user "reader" with
password "secret"; on 127.0.0.1 on a free port, which it prints."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    logging.disable(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(sys.argv[1])
    authorizer.add_user("reader", "secret", sys.argv[1])
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

"""One request through Python's http.client, the response printed as lines:
"status N", "header NAME: VALUE" (in order), "body HEX".

Usage: http_client.py PORT METHOD PATH [HEADER=VALUE ...] [--body-file FILE]
"""
import http.client
import sys


def main():
    port, method, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    headers, body = {}, None
    args = sys.argv[4:]
    while args:
        arg = args.pop(0)
        if arg == "--body-file":
            with open(args.pop(0), "rb") as f:
                body = f.read()
        else:
            name, _, value = arg.partition("=")
            headers[name] = value
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request(method, path, body=body, headers=headers)
    response = connection.getresponse()
    data = response.read()
    out = ["status %d" % response.status]
    out += ["header %s: %s" % (k, v) for k, v in response.getheaders()]
    out.append("body " + data.hex())
    sys.stdout.write("\n".join(out) + "\n")


main()

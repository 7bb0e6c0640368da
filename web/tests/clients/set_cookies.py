"""One GET (or a POST of a form body) through Python's http.client; every Set-Cookie header of the
response read by http.cookies, then the body's lines:
  "set-cookie RAW" (the line as sent), then
  "cookie NAME=VALUE ATTR=VALUE ..." (the attributes http.cookies found,
  sorted; flags as "secure", "httponly"), or "unparsed RAW" when
  http.cookies finds no cookie in the line
  "body LINE"

Usage: set_cookies.py PORT PATH [HEADER=VALUE ...] [--form BODY]
"""
import http.client
import http.cookies
import sys


def main():
    port, path = int(sys.argv[1]), sys.argv[2]
    args, body = sys.argv[3:], None
    if "--form" in args:
        at = args.index("--form")
        body = args[at + 1].encode("ascii")
        del args[at:at + 2]
    headers = dict(arg.partition("=")[::2] for arg in args)
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET" if body is None else "POST", path, body=body, headers=headers)
    response = connection.getresponse()
    out = []
    for name, value in response.getheaders():
        if name.lower() != "set-cookie":
            continue
        out.append("set-cookie " + value)
        jar = http.cookies.SimpleCookie()
        jar.load(value)
        if not jar:
            out.append("unparsed " + value)
        for morsel in jar.values():
            attributes = []
            for key in sorted(morsel.keys()):
                if morsel[key] is True:
                    attributes.append(key)
                elif morsel[key]:
                    attributes.append("%s=%s" % (key, morsel[key]))
            out.append(" ".join(["cookie %s=%s" % (morsel.key, morsel.value)] + attributes))
    for line in response.read().decode("latin-1").splitlines():
        out.append("body " + line)
    sys.stdout.write("\n".join(out) + "\n")


main()

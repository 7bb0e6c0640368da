"""Clients on several threads, each starting sessions through Python's
http.client and coming back with the cookie to read the session's data
and end the session. Prints "kept N" (sessions that gave back their own
data) and "failed N".

Usage: session_clients.py PORT THREADS SESSIONS_EACH
"""
import http.client
import http.cookies
import sys
import threading


def get(port, path, cookie=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    headers = {"User-Agent": "session-clients"}
    if cookie:
        headers["Cookie"] = cookie
    connection.request("GET", path, headers=headers)
    response = connection.getresponse()
    body = response.read().decode("latin-1").splitlines()
    jar = http.cookies.SimpleCookie()
    for value in response.headers.get_all("Set-Cookie") or []:
        jar.load(value)
    connection.close()
    return jar, body


def client(port, number, sessions, results):
    for i in range(sessions):
        mine = "c%dn%d" % (number, i)
        jar, body = get(port, "/?do=start&do=set&data=" + mine)
        session = [m for m in jar.values() if m.key.startswith("COBOLSESSION")]
        if not session or body[-1] != "set 0 0":
            results.append(False)
            continue
        _, body = get(port, "/?do=get&do=end", "%s=%s" % (session[0].key, session[0].value))
        results.append(body[1:] == ["get 0 0 " + mine, "end 0 0"])


def main():
    port, threads, each = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    results = []
    workers = [threading.Thread(target=client, args=(port, n, each, results)) for n in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    print("kept %d" % results.count(True))
    print("failed %d" % results.count(False))


main()

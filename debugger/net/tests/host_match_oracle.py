#!/usr/bin/env python3
"""Whether a host list entry admits a peer address, decided with Python's
ipaddress module, for comparing with the network layer's own matching.

Reads lines "ENTRY PEER" from standard input, prints "1" or "0" for each.
Entries: an address (an IPv6 one may carry a zone), a range "A-B" of either
family in either order, an IPv4 wildcard (four parts with stars, or three
numbers and a final '.'), an IPv6 wildcard (groups written "*").
"""
import ipaddress
import sys


def address(text):
    text = text.split("%")[0]
    if ":" not in text:
        # Python refuses leading zeros in IPv4 parts; a host list reads them as decimal.
        text = ".".join(str(int(part)) for part in text.split("."))
    return ipaddress.ip_address(text)


def ipv4_wildcard(entry, peer):
    parts = entry[:-1].split(".") if entry.endswith(".") else entry.split(".")
    octets = str(peer).split(".")
    return all(p == "*" or int(p) == int(o) for p, o in zip(parts, octets))


def ipv6_wildcard(entry, peer):
    # ipaddress cannot read stars: give each a group value no address here
    # uses, read the entry, and compare the other groups.
    marked = address(entry.replace("*", "abcd"))
    wanted = marked.exploded.split(":")
    groups = peer.exploded.split(":")
    return all(w == "abcd" or w == g for w, g in zip(wanted, groups))


def admits(entry, peer_text):
    peer = address(peer_text)
    if "*" in entry or (entry.endswith(".") and ":" not in entry):
        if ":" in entry:
            return peer.version == 6 and ipv6_wildcard(entry, peer)
        return peer.version == 4 and ipv4_wildcard(entry, peer)
    if "-" in entry:
        low, high = (address(t) for t in entry.split("-"))
        if low.version != peer.version:
            return False
        low, high = min(low, high), max(low, high)
        return low <= peer <= high
    wanted = address(entry)
    return wanted.version == peer.version and wanted == peer


for line in sys.stdin:
    entry, peer = line.split()
    print("1" if admits(entry, peer) else "0", flush=True)

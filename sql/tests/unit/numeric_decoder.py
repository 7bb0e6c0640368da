"""Decodes zoned and packed decimal items on its own and checks the table a
test wrote: each line "direction kind digits scale hex text".

to_text: the item (hex) decodes to the text, or the text is FAIL and the
item's sign is not valid.
to_item: the item decodes to the text's value placed in the picture:
integer digits aligned right, fraction digits left, surplus ones dropped.
"""
import sys


def zoned_sign(byte):
    if byte >> 4 == 4:
        return "+", byte & 15
    if byte >> 4 == 5:
        return "-", byte & 15
    raise ValueError("sign")


def decode(kind, digits, data):
    if kind == 5:
        nibbles = [n for b in data for n in (b >> 4, b & 15)]
        sign = {12: "+", 13: "-"}.get(nibbles[-1])
        if sign is None:
            raise ValueError("sign")
        values = nibbles[:-1][-digits:]
    elif kind in (1, 2):
        at = 0 if kind == 1 else digits - 1
        sign, first = zoned_sign(data[at])
        values = [b & 15 for b in data]
        values[at] = first
    else:
        sign_byte = data[0] if kind == 3 else data[digits]
        sign = chr(sign_byte)
        if sign not in "+-":
            raise ValueError("sign")
        body = data[1:] if kind == 3 else data[:digits]
        values = [b & 15 for b in body]
    if any(v > 9 for v in values):
        raise ValueError("digit")
    return sign, "".join(str(v) for v in values)


def as_text(sign, digit_text, scale):
    if scale:
        digit_text = digit_text[:-scale] + "." + digit_text[-scale:]
    return sign + digit_text


def placed(text, digits, scale):
    sign = "-" if text.startswith("-") else "+"
    integer, _, fraction = text.partition(".")
    integer = "".join(c for c in integer if c.isdigit())
    fraction = "".join(c for c in fraction if c.isdigit())
    places = digits - scale
    integer = integer[-places:] if places else ""
    return sign, integer.rjust(places, "0") + fraction[:scale].ljust(scale, "0")


def main(path):
    failures = 0
    for line in open(path):
        direction, kind, digits, scale, hexdata, text = line.rstrip("\n").split(" ", 5)
        kind, digits, scale = int(kind), int(digits), int(scale)
        data = bytes.fromhex(hexdata)
        try:
            got = as_text(*decode(kind, digits, data), scale)
        except ValueError:
            got = "FAIL"
        want = text if direction == "to_text" else as_text(*placed(text, digits, scale), scale)
        if got != want:
            print(f"{line.strip()}: decoded {got}, expected {want}")
            failures += 1
    sys.exit(1 if failures else 0)


main(sys.argv[1])

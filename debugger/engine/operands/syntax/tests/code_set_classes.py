"""Byte classes of a double-byte code as Python's codec decodes it.

Prints five lines, each a name and the bytes of its class in hex: lead
(first bytes of the two-byte characters the codec assigns), trail (the
second bytes that end one), kana (bytes that begin a half-width katakana:
the byte itself in Shift-JIS, the prefix in EUC), three (first bytes of
three-byte characters) and waits (bytes after which the incremental
decoder waits for more, assigned or not).
"""
import codecs
import sys

codec = sys.argv[1]


def decoded(data):
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    return text if len(text) == 1 else None


def half_width_katakana(text):
    return 0xFF61 <= ord(text) <= 0xFF9F


lead, trail, kana, three = set(), set(), set(), set()
for first in range(0x80, 0x100):
    single = decoded(bytes([first]))
    if single is not None:
        if half_width_katakana(single):
            kana.add(first)
        continue
    for second in range(0x100):
        text = decoded(bytes([first, second]))
        if text is None:
            continue
        if half_width_katakana(text):
            kana.add(first)
        else:
            lead.add(first)
            trail.add(second)
    if first in lead or first in kana:
        continue
    if any(decoded(bytes([first, second, 0xA1])) for second in range(0xA1, 0xFF)):
        three.add(first)

waits = set()
for first in range(0x100):
    try:
        if codecs.getincrementaldecoder(codec)().decode(bytes([first]), final=False) == "":
            waits.add(first)
    except UnicodeDecodeError:
        pass

for name, found in (("lead", lead), ("trail", trail), ("kana", kana), ("three", three), ("waits", waits)):
    print(name, " ".join("%02X" % byte for byte in sorted(found)))

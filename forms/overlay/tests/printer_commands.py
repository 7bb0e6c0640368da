#!/usr/bin/env python3
"""Reads a stream of printer overlay commands (ESC Q, FS, ESC $ B and
two-byte JIS codes) and lists one command a line:

  Q <final> <parameters...>     an ESC Q command (p: "p <n> <32 bytes hex>")
  JIS                           ESC $ B
  FS <command> [<a> <b>]        FS & ' " with their pair, FS J, FS K
  FS ( a <p|q>
  C <hex>                       a two-byte JIS X 0208 code

Exits 1 naming the offset of the first byte it cannot read.
"""
import sys

ESC, FS = 0x1B, 0x1C
# Parameters each ESC Q final byte takes.
COUNTS = {
    'p': (1,), 'q': (1,), 's': (2,), 'u': (2,), 'v': (4,), 'w': (2,),
    'x': (5, 19, 31), 'z': (6,), '{': (7,), '|': (7,), 'a': (3,),
    'j': (1, 2), 'l': (1, 2), 'k': (1,), 'm': (2,), 'A': (1,), '@': (4,),
}


class Bad(Exception):
    pass


def number(text, at):
    if not text or text in ('-',) or (text.lstrip('-').startswith('0') and text.lstrip('-') != '0'):
        raise Bad('bad number %r at %d' % (text, at))
    if not text.lstrip('-').isdigit() or text.count('-') > 1 or ('-' in text and text[0] != '-'):
        raise Bad('bad number %r at %d' % (text, at))
    return int(text)


def esc_q(data, at):
    end = data.index(b'!', at)
    body = data[at:end].decode('ascii')
    final = chr(data[end + 1])
    if final not in COUNTS:
        raise Bad('unknown final %r at %d' % (final, end + 1))
    values = [number(p, at) for p in body.split(';')]
    if len(values) not in COUNTS[final]:
        raise Bad('%d parameters for %r at %d' % (len(values), final, at))
    at = end + 2
    if final == 'p':
        pattern = data[at:at + 32]
        if len(pattern) != 32:
            raise Bad('short pattern at %d' % at)
        return 'Q p %d %s' % (values[0], pattern.hex()), at + 32
    if final == 'a':
        at += values[0]
        if at > len(data):
            raise Bad('short raster data')
    return 'Q %s %s' % (final, ' '.join(str(v) for v in values)), at


def fs_number(data, at, last_base):
    digits = ''
    while data[at] in range(0x20, 0x2A):
        digits += chr(data[at] + 0x10)
        at += 1
    if data[at] not in range(last_base, last_base + 10):
        raise Bad('bad FS digit 0x%02x at %d' % (data[at], at))
    digits += chr(data[at] - last_base + 0x30)
    if len(digits) > 1 and digits[0] == '0':
        raise Bad('leading zero at %d' % at)
    return int(digits), at + 1


def fs(data, at):
    command = chr(data[at])
    at += 1
    if command in '&\'"':
        a, at = fs_number(data, at, 0x60)
        b, at = fs_number(data, at, 0x70)
        return 'FS %s %d %d' % (command, a, b), at
    if command in 'JK':
        return 'FS %s' % command, at
    if command == '(' and data[at] == ord('a') and chr(data[at + 1]) in 'pq':
        return 'FS ( a %s' % chr(data[at + 1]), at + 2
    raise Bad('unknown FS command %r at %d' % (command, at - 1))


def decode(data):
    lines, at, jis = [], 0, False
    while at < len(data):
        b = data[at]
        if b == ESC and data[at + 1:at + 3] == b'$B':
            lines.append('JIS')
            jis, at = True, at + 3
        elif b == ESC and data[at + 1:at + 2] == b'Q':
            line, at = esc_q(data, at + 2)
            lines.append(line)
            jis = False
        elif b == FS:
            line, at = fs(data, at + 1)
            lines.append(line)
        elif jis and 0x21 <= b <= 0x7E and at + 1 < len(data) and 0x21 <= data[at + 1] <= 0x7E:
            lines.append('C %02x%02x' % (b, data[at + 1]))
            at += 2
        else:
            raise Bad('unexpected byte 0x%02x at %d' % (b, at))
    return lines


def main():
    data = open(sys.argv[1], 'rb').read()
    try:
        lines = decode(data)
    except (Bad, ValueError, IndexError, UnicodeDecodeError) as e:
        sys.stderr.write('%s\n' % e)
        print('ERROR %s' % e)
        return 1
    for line in lines:
        print(line)
    return 0


if __name__ == '__main__':
    sys.exit(main())

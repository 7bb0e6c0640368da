#!/usr/bin/env python3
"""Asks GnuCOBOL (cobc) how it edits alphanumeric items and de-edits
numeric-edited items, and writes the answers as C++ tables for the nucleus
tests (../cobc_editing.inc). Run by hand when the cases change; the tests
themselves do not need cobc.

Alphanumeric editing: MOVE literal TO an item of PICTURE X/B/0/"/".
De-editing: MOVE value TO a numeric-edited item, then MOVE that item TO a
signed numeric item; the table keeps the edited text, the edit descriptor
a compiler would emit for the picture, and GnuCOBOL's signed value.
"""
import os
import random
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'cobc_editing.inc')

EDIT_PICTURES = ['XXBXX/XX0X', 'X(3)BX(3)', 'XBXBXBX', '0X(4)0', 'X/X/X/X', 'BXXXB', 'XX00XX', 'X(10)BX',
                 'AABAA', 'X(5)/X(5)/X(5)']
EDIT_SOURCES = ['ABCDEFG', 'ABC', '', 'A', 'ABCDEFGHIJKLMNOP', '12345678', 'XY Z']

# GnuCOBOL 3.1 leaves a value positive when its DB symbol shows, so DB is
# tested against the documented rule only, not here.
DEEDIT_PICTURES = ['ZZ,ZZ9.99-', '-ZZZ9.99', '+ZZZ9', 'ZZZ9.99CR', '9(5).99-',
                   '**,**9.99', 'ZZZ9.99+', '999B99', '99/99/99', 'Z(4)9.9(3)-', '$$$,$$9.99',
                   '$$$$9', '---,--9.99', '+++,++9.99', '----9', '$ZZZ9.99-', '-9(3)', 'ZZ9.99BCR']


def expand(picture):
    return re.sub(r'(.)\((\d+)\)', lambda m: m.group(1) * int(m.group(2)), picture)


def runs(text):
    out = []
    for c in text:
        if out and out[-1][0] == c:
            out[-1][1] += 1
        else:
            out.append([c, 1])
    return out


def edit_program(picture):
    """Edit program entries (kind, count) for an alphanumeric-edited picture."""
    kinds = {'X': 0x80, '9': 0x80, 'A': 0x80, 'B': 0, '/': 1, '0': 2}
    return [(kinds[c], n) for c, n in runs(expand(picture))]


def deedit_descriptor(picture):
    """(flags, entries, digit positions, decimal places) for a numeric-edited picture."""
    p = expand(picture)
    p = p.replace('CR', 'c').replace('DB', 'd')
    flags = 0
    floating = None
    for symbol, flag in (('$', 0x80), ('+', 0x40), ('-', 0x20)):
        if p.count(symbol) > 1:
            floating, flags = symbol, flag
    entries = []
    digits = scale = 0
    after_point = False
    for c, n in runs(p):
        if c in '9Z*':
            kind = 3
            digits += n
            if after_point:
                scale += n
        elif c == floating:
            kind = 4 if floating == '$' else 6
            digits += n - 1 if not any(k in (4, 6) for k, _ in entries) else n
        elif c in '+-':
            kind = 5
        elif c == 'c':
            kind, n = 7, 1
        elif c == 'd':
            kind, n = 8, 1
        elif c == '.':
            kind = 2
            after_point = True
        else:
            kind = 1
        entries.append((kind, n))
    return flags, entries, digits, scale


def cobol(lines):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'p.cob')
        with open(src, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        subprocess.run(['cobc', '-x', '-free', '-o', os.path.join(d, 'p'), src], check=True)
        return subprocess.run([os.path.join(d, 'p')], check=True, capture_output=True).stdout.decode('latin-1')


def header(items):
    return ['IDENTIFICATION DIVISION.', 'PROGRAM-ID. P.', 'DATA DIVISION.', 'WORKING-STORAGE SECTION.'] + items + [
        'PROCEDURE DIVISION.']


def editing_cases():
    items, body, cases = [], [], []
    for i, picture in enumerate(EDIT_PICTURES):
        items.append(f'01 E{i} PIC {picture}.')
        for source in EDIT_SOURCES:
            literal = f'"{source}"' if source else 'SPACE'
            body += [f'MOVE {literal} TO E{i}', f'DISPLAY "[" E{i} "]"']
            cases.append((picture, source))
    lines = cobol(header(items) + body + ['STOP RUN.']).splitlines()
    return [(p, s, line[1:-1]) for (p, s), line in zip(cases, lines)]


def deediting_cases(rng):
    items, body, cases = [], [], []
    for i, picture in enumerate(DEEDIT_PICTURES):
        flags, entries, digits, scale = deedit_descriptor(picture)
        items.append(f'01 E{i} PIC {picture}.')
        items.append(f'01 N{i} PIC S9({digits - scale})' + (f'V9({scale})' if scale else '') +
                     ' SIGN LEADING SEPARATE.')
        signed = any(c in picture for c in '+-') or 'CR' in picture or 'DB' in picture
        integer_digits = digits - scale
        for _ in range(6):
            magnitude = rng.randrange(10 ** rng.randint(0, integer_digits + scale))
            value = -magnitude if signed and rng.random() < 0.5 else magnitude
            text = f'{value / 10 ** scale:.{scale}f}' if scale else str(value)
            body += [f'MOVE {text} TO E{i}', f'MOVE E{i} TO N{i}', f'DISPLAY "[" E{i} "][" N{i} "]"']
            cases.append((picture, flags, entries, digits))
    lines = cobol(header(items) + body + ['STOP RUN.']).splitlines()
    out = []
    for (picture, flags, entries, digits), line in zip(cases, lines):
        edited, number = re.match(r'\[(.*)\]\[(.*)\]', line).groups()
        sign = '-' if number[0] == '-' else ''
        value = number[1:].replace('.', '').rjust(digits, '0')
        out.append((picture, edited, flags, entries, sign + value))
    return out


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    rng = random.Random(20261217)
    lines = ['// Generated by golden/cobc_editing.py from GnuCOBOL ' +
             subprocess.run(['cobc', '--version'], capture_output=True, text=True).stdout.splitlines()[0].split()[-1] +
             '; do not edit.', '',
             '// Alphanumeric editing: picture, sending literal, edited result.',
             'static const CobcEditCase kCobcEditCases[] = {']
    for picture, source, result in editing_cases():
        pairs = ', '.join(f'{{0x{k:02X}, {n}}}' for k, n in edit_program(picture))
        lines.append(f'    {{{c_string(picture)}, {c_string(source)}, {{{pairs}}}, {c_string(result)}}},')
    lines += ['};', '',
              '// De-editing: picture, edited text, descriptor flags, (kind, count) entries,',
              '// GnuCOBOL\'s signed value as digits of the receiving item.',
              'static const CobcDeEditCase kCobcDeEditCases[] = {']
    for picture, edited, flags, entries, value in deediting_cases(rng):
        pairs = ', '.join(f'{{{k}, {n}}}' for k, n in entries)
        lines.append(f'    {{{c_string(picture)}, {c_string(edited)}, 0x{flags:02X}, {{{pairs}}}, {c_string(value)}}},')
    lines.append('};')
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Makes a font folder for the font chain tests: each argument FILE copies a
font file into the folder, FILE=FAMILY copies it under another family name
(its name records rewritten), and a fonts.conf that lists only this folder
with the project's aliases of the usual face names."""
import os
import shutil
import sys

from fontTools.ttLib import TTFont

ALIASES = [("ＭＳ 明朝", "IPAMincho"), ("ＭＳ ゴシック", "IPAGothic"), ("明朝", "IPAMincho")]


def renamed(source, target, family):
    font = TTFont(source, lazy=True)
    postscript = "".join(c for c in family if c.isascii() and c.isalnum()) or "Renamed"
    postscript += "%05d" % (sum(family.encode("utf-8")) % 100000)
    table = font["name"]
    table.names = [r for r in table.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for name_id, text in ((1, family), (2, "Regular"), (3, postscript), (4, family), (6, postscript)):
        table.setName(text, name_id, 3, 1, 0x409)
    font.save(target)


def main():
    folder = sys.argv[1]
    os.makedirs(os.path.join(folder, "cache"), exist_ok=True)
    for n, spec in enumerate(sys.argv[2:]):
        source, _, family = spec.partition("=")
        target = os.path.join(folder, "%02d-%s" % (n, os.path.basename(source)))
        if family:
            renamed(source, target, family)
        else:
            shutil.copyfile(source, target)
    with open(os.path.join(folder, "fonts.conf"), "w", encoding="utf-8") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n')
        conf.write("  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n" % (folder, os.path.join(folder, "cache")))
        for face, preferred in ALIASES:
            conf.write('  <alias binding="same"><family>%s</family><prefer><family>%s</family></prefer></alias>\n'
                       % (face, preferred))
        conf.write("</fontconfig>\n")


if __name__ == "__main__":
    main()

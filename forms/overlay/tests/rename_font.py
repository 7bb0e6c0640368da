#!/usr/bin/python3
"""Writes a copy of a TrueType font under another family name.

Usage: rename_font.py SOURCE TARGET FAMILY

The copy keeps every glyph; its name table holds only the family, style,
full and PostScript names (Windows platform, English and Japanese), so the
font configuration lists it under FAMILY alone.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    source, target, family = sys.argv[1:4]
    font = TTFont(source, lazy=True)
    table = font["name"]
    postscript = "OverlayTestFace" + family.encode("utf-16-be").hex()[-8:]
    table.names = []
    for language in (0x409, 0x411):
        for name_id, value in ((1, family), (2, "Regular"), (3, postscript), (4, family), (6, postscript)):
            table.setName(value, name_id, 3, 1, language)
    font.save(target)


if __name__ == "__main__":
    main()

"""Decodes the tables that read_dump_test.cc wrote, and the files that
write_dump_test.cc wrote (names ending in ".fdi"), by the file format's
layouts (make_fixtures.py) and compares them with the fixture images they
were read from: the header's code kind and number form, the total length,
every record's integers in the byte order asked for, and its texts through
Python's codecs."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import make_fixtures as mf  # noqa: E402

CODECS = {4: "shift_jis", 3: "euc_jp", 0: "cp037"}


def sections_of(path):
    data = open(path, "rb").read()
    out, at = [], 0
    for _ in range(72):
        (n,) = struct.unpack_from("<I", data, at)
        out.append(data[at + 4:at + 4 + n])
        at += 4 + n
    return out


def written_sections(path):
    """A written file's header and sections in the order of sections_of."""
    data = open(path, "rb").read()
    found = file_sections(data, bool(data[33] & 0x40))
    return [data[:mf.header_size(data[9], data[13])]] + [found.get(s, b"") for s in range(1, 72)]


def file_sections(image, variant_a):
    """The fixture's sections by memory number (variant B)."""
    lengths = mf.section_lengths(image, variant_a)
    entries = mf.directory(variant_a)
    size = mf.header_size(image[9], image[13])
    by_file = {}
    for j in range(1, 72):
        slot = entries[j][0]
        if slot == 0 or slot >= size:
            continue
        (offset,) = struct.unpack_from(">I", image, slot)
        if offset:
            by_file[j] = image[offset:offset + lengths[j]]
    return {s: by_file[mf.file_number(s, variant_a)] for s in range(1, 72) if mf.file_number(s, variant_a) in by_file}


def compare_records(name, section, layout, original, converted, order, kind, short_names):
    """`short_names`: the two bytes at +22 of an L84 record whose byte 9 names
    a code kind of 0 to 2 are a text (files without the PMD layout read into
    another code family)."""
    size, _, rows = mf.LAYOUT_MAP[layout]
    count = len(original.rstrip(b"\xff")) // size
    for n in range(count):
        base = n * size
        for width, offset, repeat, ftype in rows:
            for r in range(repeat):
                at = base + offset + r * width
                if short_names and layout == 84 and offset == 22 and converted[base + 9] & 0x0F <= 2:
                    # The int16 in the output's order, then converted as text.
                    source = original[at:at + 2][::-1 if order == "<" else 1]
                    assert converted[at:at + 2].decode(CODECS[kind]) == source.decode("shift_jis"), (name, n)
                    continue
                if ftype in (mf.TYPES["int16"], mf.TYPES["int32"]):
                    fmt = "H" if ftype == mf.TYPES["int16"] else "I"
                    (a,) = struct.unpack_from(">" + fmt, original, at)
                    (b,) = struct.unpack_from(order + fmt, converted, at)
                    assert a == b, (name, section, n, offset, a, b)
                elif ftype == mf.TYPES["alnum"]:
                    text = original[at:at + width].decode("shift_jis")
                    assert converted[at:at + width].decode(CODECS[kind]) == text, (name, section, n, offset)


def main():
    dump, checked = sys.argv[1], 0
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
    args = {name: a for name, _, a in mf.FIXTURES}
    entries = mf.directory(False)
    for file in sorted(os.listdir(dump)):
        written = file.endswith(".fdi")
        name, target, keep = (file[:-4] if written else file).rsplit(".", 2)
        image = open(os.path.join(fixtures, name + ".fdi"), "rb").read()
        variant_a = args[name].get("variant_a", False)
        kind = image[32] & 0x0F if target == "128" else int(target)
        order = ">" if keep == "1" else "<"
        out = (written_sections if written else sections_of)(os.path.join(dump, file))
        header = out[0]
        assert header[32] & 0x0F == kind, (file, header[32])
        (total,) = struct.unpack_from(order + "I", header, 16)
        # A file's filler runs belong to no section: its total is its size.
        size = os.path.getsize(os.path.join(dump, file)) if written else sum(len(s) for s in out)
        assert total == size, (file, total)
        (sum_9_to_11,) = struct.unpack_from(order + "H", header, 230)
        assert sum_9_to_11 == len(out[9]) + len(out[10]) + len(out[11]), file
        originals = file_sections(image, variant_a)
        for section, original in originals.items():
            layout, conversion, types = entries[section][2], entries[section][4], entries[section][5]
            # A section none of whose field types the pair converts keeps
            # the file's bytes, integers big-endian included.
            pair_mask = mf.mask(image[32] & 0x0F, kind) | (0x1800 if keep == "0" else 0)
            section_order = order if types & pair_mask & ~0x0400 else ">"
            assert out[section] or not original.rstrip(b"\xff"), (file, section)
            if conversion == 1 and layout and kind in CODECS:
                short_names = not mf.is_pmd(image[13]) and mf.family(image[32] & 0x0F) != mf.family(kind)
                compare_records(file, section, layout, original, out[section], section_order, kind, short_names)
                checked += 1
    assert checked > 0
    print(f"{checked} sections decoded")


if __name__ == "__main__":
    main()

# The strings of one invoice page and their places (x and the top of the
# line in points from the page's top left), as records_invoice_bench
# writes them: a heading on line 2, 30 details of six fields from line 5,
# a total below them.
ORIGIN = 14.17
FIELDS = ((2, 6), (9, 10), (21, 4), (27, 8), (37, 10), (49, 10))  # column, width


def detail(page, row):
    amount = (page * 31 + row * 7) % 100000
    return (f"A{page % 1000:03d}{row:02d}", "品名" + "漢字かな"[row % 4], f"{row + 1:4d}",
            f"{amount % 1000:5d}.{row:02d}", f"{amount * (row + 1):10,d}"[-10:], f"2026/{row % 12 + 1:02d}/{row + 1:02d}")


def page_strings(page):
    strings = [(ORIGIN + 10 * 7.2, ORIGIN + 1 * 12, f"請求書 {page + 1:05d}")]
    for row in range(30):
        for (column, _), text in zip(FIELDS, detail(page, row)):
            strings.append((ORIGIN + column * 7.2, ORIGIN + (4 + row) * 12, text))
    strings.append((ORIGIN + 37 * 7.2, ORIGIN + 35 * 12, f"{page * 1234567 % 10**10:10,d}"[-10:]))
    return strings


if __name__ == "__main__":
    # The records of the bench, one line a string: the record name, then
    # the record's data in Shift JIS (hex).
    import sys
    pages = int(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        for page in range(pages):
            out.write("HEAD " + f"請求書 {page + 1:05d}".ljust(13).encode("cp932").hex() + "\n")
            for row in range(30):
                data = b"".join(text.encode("cp932").ljust(width)[:width]
                                for (_, width), text in zip(FIELDS, detail(page, row)))
                out.write("DETAIL " + data.hex() + "\n")
            out.write("TOTAL " + f"{page * 1234567 % 10**10:10,d}"[-10:].encode("cp932").hex() + "\n")

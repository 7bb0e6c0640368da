#!/bin/sh
# Reads plain text files as a LINE SEQUENTIAL file of 20-character records
# with GnuCOBOL and writes what it shows into expected_lines.txt: the lines
# the file manager's line READ is compared with (line_reading_cobc_test.cc).
#
# Intended differences, tested apart and not listed here:
# - Line feeds that follow one another (LF-only empty lines) are one line
#   end here; GnuCOBOL gives an empty record for each.
# - A TAB is expanded to the next tab stop (8, 12, ... 72) here; GnuCOBOL
#   keeps the TAB character.
# - A record cut to the record area succeeds here with the information that
#   it was cut (FILE STATUS 04 where the program asks for it); GnuCOBOL
#   answers 00.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cobc -x "$here/lineread.cbl" -o "$work/lineread"
printf 'alpha\r\nbeta\r\n\r\ngamma\r\n' > "$work/crlf.txt"
printf 'one\ntwo\nthree' > "$work/lf.txt"
printf 'a long line that is longer than the record\nshort\n' > "$work/long.txt"
printf '\r\n\r\nx y z \r\n' > "$work/blank.txt"
: > "$work/empty.txt"
for name in crlf lf long blank empty; do
  echo "== $name"
  (cd "$work" && ./lineread "$name.txt")
done > "$here/expected_lines.txt"

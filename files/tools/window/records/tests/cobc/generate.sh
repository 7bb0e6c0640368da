#!/usr/bin/env bash
# Runs the GnuCOBOL program the record window's tests compare with:
# readback.cbl reads window-fixed.dat and window-lines.txt, the files the
# record window left after the edits of records_gnucobol_test.cc (pinned
# byte for byte by that test), and prints their records
# (gnucobol_reads.txt). GnuCOBOL drops a line's trailing spaces and the
# file manager's CR before the LF, so both read the same records.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o readback "$here/readback.cbl"
cp "$here/window-fixed.dat" "$here/window-lines.txt" .
./readback > "$here/gnucobol_reads.txt"

#!/usr/bin/env bash
# Runs the GnuCOBOL program the file utility's tests compare with:
# interop.cbl reads util-fixed.dat and util-lines.txt, the files the
# utility writes through the file manager (pinned byte for byte by the
# test), prints their records (gnucobol_reads.txt), and writes
# gc-fixed.dat and gc-lines.txt, which the test reads through the utility.
# Intended differences: the file manager ends lines with CR LF and keeps a
# record's trailing spaces; GnuCOBOL writes LF and drops them. Each reads
# the other's lines as the same records.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o interop "$here/interop.cbl"
cp "$here/util-fixed.dat" "$here/util-lines.txt" .
./interop > "$here/gnucobol_reads.txt"
cp gc-fixed.dat gc-lines.txt "$here/"

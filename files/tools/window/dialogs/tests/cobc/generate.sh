#!/usr/bin/env bash
# Runs the GnuCOBOL program the window program's file test compares with:
# window_files.cbl sorts records.txt (gc-sorted.txt) and reads
# window-sorted.txt and window-final.txt, the files the dialogs made (pinned
# byte for byte by the test), printing their records (gnucobol_reads.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o window_files "$here/window_files.cbl"
cp "$here/records.txt" "$here/window-sorted.txt" "$here/window-final.txt" .
./window_files > "$here/gnucobol_reads.txt"
cp gc-sorted.txt "$here/"

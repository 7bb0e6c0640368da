#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for relative_script.cbl, with the lines
# where this runtime answers otherwise on purpose replaced; the relative
# driver's end-to-end test keeps the result as its reference
# (expected_lines.txt). The intended differences:
#   rewrite_missing, delete_missing: a record number never written (a slot
#     of the gap left before record 8) has no record: 23. GnuCOBOL answers
#     00 and rewrites or deletes the empty slot.
#   read_tenth: a record whose number the RELATIVE KEY cannot hold is
#     reported (14) and the key keeps its value; GnuCOBOL stores the
#     truncated number.
#   write_tenth: a sequential WRITE whose number the RELATIVE KEY could not
#     hold is refused before it writes (24) and the key keeps its value;
#     GnuCOBOL writes the record and stores the truncated number.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o relscript "$here/relative_script.cbl"
./relscript | sed -e 's/^rewrite_missing=00$/rewrite_missing=23/' \
                  -e 's/^delete_missing=00$/delete_missing=23/' \
                  -e 's/^read_tenth=14 0$/read_tenth=14 9/' \
                  -e 's/^write_tenth=00 0$/write_tenth=24 9/'

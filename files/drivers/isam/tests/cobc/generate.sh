#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for isam_edges.cbl; the ISAM indexed
# driver's end-to-end test keeps them as its reference (expected_lines.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o isamedges "$here/isam_edges.cbl"
./isamedges

#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for open_close.cbl; the Btrieve indexed
# driver's end-to-end test keeps them as its reference (expected_lines.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o openclose "$here/open_close.cbl"
./openclose

#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for record_lengths.cbl; the native
# drivers' record-length tests keep the result as their reference
# (record_lengths.expected).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o reclens "$here/record_lengths.cbl"
./reclens

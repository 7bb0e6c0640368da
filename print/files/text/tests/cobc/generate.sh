#!/usr/bin/env bash
# Writes report.expected: the report file GnuCOBOL writes for report.cbl.
# The text print driver's test keeps it as its reference.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o txtreport "$here/report.cbl"
./txtreport
cp report.txt "$here/report.expected"

#!/usr/bin/env bash
# Writes report.expected and lines.expected: the files GnuCOBOL writes for
# report.cbl and lines.cbl. The text print driver's tests keep them as
# their references.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o txtreport "$here/report.cbl"
./txtreport
cp report.txt "$here/report.expected"
cobc -x -o txtlines "$here/lines.cbl"
./txtlines
cp lines.txt "$here/lines.expected"

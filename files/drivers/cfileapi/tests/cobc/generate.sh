#!/usr/bin/env bash
# Runs the GnuCOBOL programs the C file API's tests compare with:
# interop.cbl writes gc-lines.txt and gc-fixed.dat and prints the FILE
# STATUS of common failures (expected_statuses.txt); readback.cbl reads
# api-lines.txt, the line sequential file the API writes (pinned byte for
# byte by the test), and prints its records (gnucobol_reads.txt).
# Intended differences (tested in cobc_cases.c):
# - The API writes line ends as CR LF and keeps a record's trailing
#   spaces (the file manager's text form); GnuCOBOL writes LF and drops
#   them. Each reads the other's file as the same records.
# - Line feeds that follow one another are one line end to the file
#   manager: GnuCOBOL's empty record written as a bare LF is not read.
# - OPEN of a file already open: GnuCOBOL's 41 is the state of one file
#   connector; every cobfa_open makes a new handle, so a second OPEN INPUT
#   of the same file succeeds (00) and the file manager's sharing rules
#   decide between handles.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o interop "$here/interop.cbl"
./interop > "$here/expected_statuses.txt"
cp gc-lines.txt gc-fixed.dat "$here/"
cobc -x -o readback "$here/readback.cbl"
cp "$here/api-lines.txt" .
./readback > "$here/gnucobol_reads.txt"

#!/usr/bin/env bash
# A 132-column report with an eject every 60 lines: this runtime's text
# print driver (bench_text_print) beside the same report compiled by
# GnuCOBOL (report_lines.cbl), in one run, as a ratio of lines per second.
#
#   bench/text_print/compare_with_gnucobol.sh BIN_DIR [lines]
#
# BIN_DIR holds bench_text_print and its libraries (build/default/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
lines=${2:-1000000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ours=$("$bin/bench_text_print" "$lines" "$scratch" 2>/dev/null | grep '^cobol')
gnucobol=$(cd "$scratch" && cobc -x -O2 -o txtlines "$here/report_lines.cbl" && ./txtlines "$lines" | grep '^gnucobol')
echo "$ours"
echo "$gnucobol"
awk -v ours="$ours" -v theirs="$gnucobol" 'BEGIN {
  split(ours, o, " "); split(theirs, g, " ")
  o_r = o[3] + 0; g_r = g[3] + 0
  if (g_r > 0) printf "ratio report_lines %.2fx\n", o_r / g_r
}'

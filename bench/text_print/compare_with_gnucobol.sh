#!/usr/bin/env bash
# A 132-column report with an eject every 60 lines: this runtime's text
# print driver (bench_text_print) beside the same report compiled by
# GnuCOBOL (report_lines.cbl), in one run, as a ratio of lines per second.
# Each program runs three times; the best of each counts. Both rates are
# also measured from outside (whole process, start and end included),
# because GnuCOBOL's own clock has hundredths of a second.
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
(cd "$scratch" && cobc -x -O2 -o txtlines "$here/report_lines.cbl")

# Lines per second of one whole run of a command, from the wall clock.
rate_of() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v n="$lines" -v ns="$((end - start))" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'
}
best() { sort -n | tail -1; }

ours=$(for i in 1 2 3; do rate_of "$bin/bench_text_print" "$lines" "$scratch"; echo; done | best)
theirs=$(for i in 1 2 3; do (cd "$scratch" && rate_of ./txtlines "$lines"); echo; done | best)
echo "cobol report_lines ${ours}/s (whole process)"
echo "gnucobol report_lines ${theirs}/s (whole process)"
awk -v o="$ours" -v g="$theirs" 'BEGIN { if (g > 0) printf "ratio report_lines %.2fx\n", o / g }'

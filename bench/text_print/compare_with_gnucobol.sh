#!/usr/bin/env bash
# A 132-column report with an eject every 60 lines: this runtime's text
# print driver (bench_text_print) beside the same report compiled by
# GnuCOBOL (report_lines.cbl), in one run, as a ratio of lines per second.
# The programs run in turn, five times each; the median of each counts.
# Rates are measured from outside (whole process, start and end included),
# because GnuCOBOL's own clock has hundredths of a second, both by the wall
# clock and by the processor time the process used (user and system),
# which a loaded machine disturbs less.
#
# GnuCOBOL's LINE SEQUENTIAL file drops each line's trailing blanks (62
# bytes a line here) where a print file keeps the record whole (134 bytes
# with CR LF), so the kernel copies twice the bytes for this runtime. The
# script also runs GnuCOBOL with COB_LS_FIXED=TRUE, which keeps the blanks
# (133 bytes a line): the same file, like for like.
#
# This runtime also runs as a process that has had a second thread
# ("threaded"), whose every file request takes the file manager's mutex;
# a process that never had one (the usual compiled program) does not.
#
#   bench/text_print/compare_with_gnucobol.sh BIN_DIR [lines] [runs]
#
# BIN_DIR holds bench_text_print and its libraries (build/default/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
lines=${2:-1000000}
runs=${3:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cobc -x -O2 -o txtlines "$here/report_lines.cbl")

# Lines per second of one whole run of a command, by the wall clock and by
# processor time. Every program writes scratch/report.prn; it is deleted
# after each run, outside the time measured, so that no run pays for
# truncating the one before.
rates_of() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S" -o "$scratch/times" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  rm -f "$scratch/report.prn"
  awk -v n="$lines" -v ns="$((end - start))" \
    '{ t = $1 + $2; if (t == 0) t = 0.005; printf "%.0f %.0f\n", n / (ns / 1e9), n / t }' "$scratch/times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((i = 0; i < runs; ++i)); do
  echo "cobol $(rates_of "$bin/bench_text_print" "$lines" "$scratch")"
  echo "threaded $(rates_of "$bin/bench_text_print" "$lines" "$scratch" threaded)"
  echo "gnucobol $(cd "$scratch" && rates_of ./txtlines "$lines")"
  echo "fixed $(cd "$scratch" && COB_LS_FIXED=TRUE rates_of ./txtlines "$lines")"
done >"$scratch/runs"
for who in cobol threaded gnucobol fixed; do
  wall=$(awk -v w="$who" '$1 == w { print $2 }' "$scratch/runs" | median)
  cpu=$(awk -v w="$who" '$1 == w { print $3 }' "$scratch/runs" | median)
  echo "$who report_lines ${wall}/s wall, ${cpu}/s processor (whole process, median of $runs)"
  eval "${who}_wall=$wall ${who}_cpu=$cpu"
done
ratios() {
  awk -v w="$1" -v o="$2" -v g="$gnucobol_wall" -v f="$fixed_wall" -v oc="$3" -v gc="$gnucobol_cpu" -v fc="$fixed_cpu" \
    'BEGIN { printf "ratio report_lines%s %.2fx wall, %.2fx processor; with GnuCOBOL keeping the blanks %.2fx wall, %.2fx processor\n", w, o / g, oc / gc, o / f, oc / fc }'
}
ratios "" "$cobol_wall" "$cobol_cpu"
ratios " (threaded)" "$threaded_wall" "$threaded_cpu"

#!/usr/bin/env bash
# 1,000,000 lines of 80 bytes from one producer: read through this
# runtime's named-pipe text driver (bench_pipe_text, the producer behind a
# socket served by socat) beside the same lines read by a GnuCOBOL program
# through a FIFO (read_lines.cbl, the producer writing into the FIFO), in
# one run, as a ratio of lines per second. The producer sends the same
# prepared bytes to both. Each reader runs three times; the best counts,
# measured from outside (whole process).
#
#   bench/pipe_text/compare_with_gnucobol.sh BIN_DIR [lines]
#
# BIN_DIR holds bench_pipe_text and its libraries (build/default/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
lines=${2:-1000000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cobc -x -O2 -o pipelines "$here/read_lines.cbl")
python3 - "$scratch/lines.txt" "$lines" <<'PY'
import sys
with open(sys.argv[1], "wb") as out:
    text = b" LINE OF THE PRODUCER, EIGHTY COLUMNS OF TEXT AND DIGITS 0123456789 AB"
    assert len(text) == 70
    for n in range(int(sys.argv[2])):
        out.write(b"%010d" % n + text + b"\r\n")
PY

# Lines per second of one whole run of a reader while the producer serves it.
rate_of() {
  local start end
  start=$(date +%s%N)
  "$@" >"$scratch/out.txt" 2>&1
  end=$(date +%s%N)
  grep -q "$lines" "$scratch/out.txt" || { cat "$scratch/out.txt" >&2; echo 0; return; }
  awk -v n="$lines" -v ns="$((end - start))" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'
}
ours_once() {
  rm -f "$scratch/lines"
  socat -u OPEN:"$scratch/lines.txt" UNIX-LISTEN:"$scratch/lines" &
  local producer=$!
  while [ ! -S "$scratch/lines" ]; do sleep 0.01; done
  COBPLAT_PIPE_FOLDER="$scratch" PIPEIN='\\.\pipe\lines' rate_of "$bin/bench_pipe_text" 80
  wait "$producer"
}
theirs_once() {
  rm -f "$scratch/fifo"
  mkfifo "$scratch/fifo"
  cat "$scratch/lines.txt" >"$scratch/fifo" &
  local producer=$!
  PIPEPATH="$scratch/fifo" rate_of "$scratch/pipelines"
  wait "$producer"
}
best() { sort -n | tail -1; }
ours=$(for i in 1 2 3; do ours_once; echo; done | best)
theirs=$(for i in 1 2 3; do theirs_once; echo; done | best)
echo "cobol pipe_lines ${ours}/s (whole process)"
echo "gnucobol pipe_lines ${theirs}/s (whole process)"
awk -v o="$ours" -v g="$theirs" 'BEGIN { if (g > 0) printf "ratio pipe_lines %.2fx\n", o / g }'

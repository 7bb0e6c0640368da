#!/usr/bin/env bash
# Random WRITE, random READ and a sequential scan of an indexed file in the
# database ISAM library (isamlib2) at the COBOL level: this runtime's ISAM
# indexed driver, the same library calls made directly, and the same
# statements compiled by GnuCOBOL on its own indexed files
# (bench/indexed_driver/random_io.cbl), in one run. Prints what the driver
# adds to the direct calls and the ratio to GnuCOBOL (above 1: faster).
# PROGRAM names another benchmark of the same output (bench_btrieve_driver);
# ROUNDS of each side are run in turn, the best rate of each kept.
# GnuCOBOL's phases are timed by the monotonic clock in nanoseconds (its
# CURRENT-DATE steps by hundredths, 15-40% of a READ phase of 20,000
# records), and PASSES repeats the random READs and the scan over the same
# file, the same count on both sides (default: enough passes for 100,000
# READs, five at 20,000 records), so that a small file's phases last long
# enough to time on a loaded machine.
#
#   bench/isam_driver/compare_with_gnucobol.sh BIN_DIR [records] [PROGRAM] [ROUNDS] [PASSES]
#
# BIN_DIR holds the benchmark and its libraries (build/default/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
records=${2:-20000}
program=${3:-bench_isam_driver}
rounds=${4:-2}
passes=${5:-$(((100000 + records - 1) / records))}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bin/$program" "$records" "$scratch" "$rounds" "$passes" 2>/dev/null | grep -E '^(cobol|direct)' >"$scratch/ours.txt"
(cd "$scratch" && cobc -x -O2 -o ixbench "$here/../indexed_driver/random_io.cbl" && ./ixbench "$records" "$passes") >"$scratch/gnucobol.txt"
cat "$scratch/ours.txt" "$scratch/gnucobol.txt"
awk '
  FILENAME ~ /ours/ && $1 == "cobol" { c_w = $3 + 0; c_r = $5 + 0; c_s = $7 + 0 }
  FILENAME ~ /ours/ && $1 == "direct" { d_w = $3 + 0; d_r = $5 + 0; d_s = $7 + 0 }
  /random_write/ && $1 == "gnucobol" { g_w = $3 + 0 }
  /random_read/ && $1 == "gnucobol" { g_r = $3 + 0 }
  /sequential_scan/ && $1 == "gnucobol" { g_s = $3 + 0 }
  END {
    printf "driver adds random_write %.1f%% random_read %.1f%% sequential_scan %.1f%%\n",
      100 * (d_w / c_w - 1), 100 * (d_r / c_r - 1), 100 * (d_s / c_s - 1)
    if (g_w > 0) printf "ratio to gnucobol random_write %.2fx\n", c_w / g_w
    if (g_r > 0) printf "ratio to gnucobol random_read %.2fx\n", c_r / g_r
    if (g_s > 0) printf "ratio to gnucobol sequential_scan %.2fx\n", c_s / g_s
  }' "$scratch/ours.txt" "$scratch/gnucobol.txt"

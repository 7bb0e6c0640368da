#!/usr/bin/env bash
# Random WRITE and READ, and a READ NEXT scan, of indexed files at the COBOL level: this runtime's
# indexed driver (bench_indexed_driver) beside the same statements compiled
# by GnuCOBOL (random_io.cbl), as a ratio. Also shows the share of the
# driver run spent below the driver (access-method layer and file manager).
#
#   bench/indexed_driver/compare_with_gnucobol.sh BIN_DIR [records [passes]]
#
# BIN_DIR holds bench_indexed_driver and its libraries (build/default/bin).
# PASSES repeats the random READs and the scan over the same file on both
# sides. Both programs read the monotonic clock only at the ends of a phase.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
records=${2:-100000}
passes=${3:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ours=$("$bin/bench_indexed_driver" "$records" "$scratch" - "$passes" 2>/dev/null | grep '^cobol')
(cd "$scratch" && cobc -x -O2 -o ixbench "$here/random_io.cbl" && ./ixbench "$records" "$passes") >"$scratch/gnucobol.txt"
echo "$ours"
cat "$scratch/gnucobol.txt"
awk -v ours="$ours" '
  /random_write/ { g_w = $3 + 0 }
  /random_read/ { g_r = $3 + 0 }
  /sequential_scan/ { g_s = $3 + 0 }
  END {
    split(ours, f, " ")
    o_w = f[3] + 0; o_r = f[5] + 0; o_s = f[7] + 0
    if (g_w > 0) printf "ratio random_write %.2fx\n", o_w / g_w
    if (g_r > 0) printf "ratio random_read %.2fx\n", o_r / g_r
    if (g_s > 0) printf "ratio sequential_scan %.2fx\n", o_s / g_s
  }' "$scratch/gnucobol.txt"

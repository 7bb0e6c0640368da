#!/usr/bin/env bash
# Random WRITE and READ, a READ NEXT scan, then random REWRITE and random
# DELETE of indexed files at the COBOL level: this runtime's indexed driver
# (bench_indexed_driver) beside the same statements compiled by GnuCOBOL
# (random_io.cbl), the same keys in the same orders, as a ratio (above 1:
# faster). Also shows the share of the driver run spent below the driver
# (access-method layer and file manager).
#
#   bench/indexed_driver/compare_with_gnucobol.sh BIN_DIR [records [passes [shapes]]]
#
# BIN_DIR holds bench_indexed_driver and its libraries (build/default/bin).
# PASSES repeats the random READs and the scan over the same file on both
# sides. Both programs read the monotonic clock only at the ends of a phase.
# SHAPES is a comma list of the record shapes to run, default
# "prime,alternate": "prime" is 100-byte records with an 8-digit prime key;
# "alternate" is 128-byte records with the prime key and an alternate key
# WITH DUPLICATES (bytes 9-16, the prime key divided by 10: ten records a
# value; random_io.cbl compiled with -D ALTERNATE-KEY). The REWRITE changes
# the data, not the keys. For each shape it prints "shape NAME", the two
# programs' lines ("cobol random_write N/s random_read N/s sequential_scan
# N/s below_driver P% P% P%", "cobol random_rewrite N/s random_delete N/s
# below_driver P% P%", "gnucobol PHASE N/s" a phase) and "ratio PHASE Rx"
# for random_write, random_read, sequential_scan, random_rewrite and
# random_delete, in that order.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?BIN_DIR}
records=${2:-100000}
passes=${3:-1}
shapes=${4:-prime,alternate}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for shape in ${shapes//,/ }; do
  case $shape in
    prime) define=() ;;
    alternate) define=(-D ALTERNATE-KEY) ;;
    *) echo "compare_with_gnucobol.sh: no record shape \"$shape\" (prime, alternate)" >&2; exit 2 ;;
  esac
  echo "shape $shape"
  "$bin/bench_indexed_driver" "$records" "$scratch" - "$passes" "$shape" 2>/dev/null | grep '^cobol' >"$scratch/ours.txt"
  rm -f "$scratch"/gnucobol-bench.dat*
  (cd "$scratch" && cobc -x -O2 "${define[@]}" -o ixbench "$here/random_io.cbl" && ./ixbench "$records" "$passes") \
    >"$scratch/gnucobol.txt"
  cat "$scratch/ours.txt" "$scratch/gnucobol.txt"
  awk '
    FILENAME ~ /ours/ {
      for (i = 2; i < NF; i += 2) if ($i ~ /^(random|sequential)_/) ours[$i] = $(i + 1) + 0
      next
    }
    $1 == "gnucobol" { theirs[$2] = $3 + 0 }
    END {
      n = split("random_write random_read sequential_scan random_rewrite random_delete", phase, " ")
      for (i = 1; i <= n; ++i)
        if (theirs[phase[i]] > 0) printf "ratio %s %.2fx\n", phase[i], ours[phase[i]] / theirs[phase[i]]
    }' "$scratch/ours.txt" "$scratch/gnucobol.txt"
done

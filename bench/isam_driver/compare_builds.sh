#!/usr/bin/env bash
# Two builds of the ISAM indexed driver and its library (isamlib2) side by
# side with GnuCOBOL: compare_with_gnucobol.sh run for the old and the new
# build alternately, back to back, `rounds` times; prints each round and the
# median of every rate and ratio per build (the machine is shared: medians,
# not single runs). PROGRAM names another benchmark of the same output
# (bench_btrieve_driver). PASSES (default: enough for 100,000 READs) goes to
# compare_with_gnucobol.sh: the READs and scans of a round repeated over the
# same file, on both sides; GnuCOBOL is timed by the monotonic clock. An
# old build whose benchmark takes no PASSES runs one pass (its rates are
# still per statement).
#
#   bench/isam_driver/compare_builds.sh OLD_BIN_DIR NEW_BIN_DIR [rounds] [records] [PROGRAM] [PASSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=${1:?OLD_BIN_DIR}
new=${2:?NEW_BIN_DIR}
rounds=${3:-5}
records=${4:-20000}
program=${5:-bench_isam_driver}
passes=${6:-$(((100000 + records - 1) / records))}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((i = 1; i <= rounds; ++i)); do
  for build in old new; do
    dir=$old
    [[ $build == new ]] && dir=$new
    "$here/compare_with_gnucobol.sh" "$dir" "$records" "$program" 2 "$passes" | tr '\n' ' ' | sed "s/^/$build /" >>"$scratch/rounds.txt"
    echo >>"$scratch/rounds.txt"
  done
done
cat "$scratch/rounds.txt"
# Every "name N/s" and "name N.NNx" pair of a line, by build: their medians.
awk '
  {
    build = $1; what = ""
    for (i = 2; i <= NF; ++i) {
      if ($i ~ /^(cobol|direct|gnucobol|ratio)$/ && $(i - 1) != "to") what = $i
      if ($i ~ /^[0-9.]+(\/s|x)$/ && what != "") {
        key = build " " what " " $(i - 1)
        values[key] = values[key] " " ($i + 0)
        if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      }
    }
  }
  END {
    for (k = 1; k <= n; ++k) {
      m = split(substr(values[order[k]], 2), v, " ")
      for (a = 1; a <= m; ++a) for (b = a + 1; b <= m; ++b) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
      median = m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
      printf "median %s %g\n", order[k], median
    }
  }' "$scratch/rounds.txt"

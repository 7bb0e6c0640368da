#!/usr/bin/env bash
# Compares two builds of the indexed-file benchmark on this machine: runs
# the request path of each, alternated, several times, and prints every run
# and, per phase, the median and the best rate of each build. Single runs
# move by 30% and more with the machine's load and with where a process's
# memory lands, so only alternated series say whether a change helped.
#
#   bench/compare_indexed_files.sh OLD_DIR NEW_DIR [pairs] [records] [cache MB] [bdb]
#
# With "bdb" last, every run also runs Berkeley DB and the medians of each
# build's ratios to it (in the same run) are printed as well.
#
# OLD_DIR and NEW_DIR each hold a copy of bin/bench_indexed_files with the
# shared libraries beside it (copy build/default/bin before and after the
# change, each time after `cmake --build --preset default --target
# bench_indexed_files`: the default build leaves the benchmark as it was).
# The indexed files go to a scratch folder removed at the end.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
old=$1 new=$2 pairs=${3:-4} records=${4:-1000000} cache=${5:-256} peer=${6:-}
runs=requests
[[ $peer == bdb ]] && runs=requests,bdb
for dir in "$old" "$new"; do
  [[ -x $dir/bench_indexed_files ]] || { echo "no bench_indexed_files in $dir" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
results=$scratch/results

for ((i = 1; i <= pairs; i++)); do
  for side in old new; do
    dir=$old
    [[ $side == new ]] && dir=$new
    output=$("$dir/bench_indexed_files" "$records" "$scratch" "$cache" "$runs")
    line=$(grep '^requests' <<<"$output")
    echo "$side $line"
    echo "$side $line" >>"$results"
    if [[ -n $peer ]]; then
      # "requests/berkeley-db speed: insert 1.27 read ..." as "ratio-insert 1.27/s ..."
      ratios=$(grep 'requests/berkeley-db speed' <<<"$output" | sed 's/.*speed://' |
        awk '{ for (f = 1; f + 1 <= NF; f += 2) printf " ratio-%s %s/s", $f, $(f + 1) }')
      echo "$side ratios$ratios"
      echo "$side ratios$ratios" >>"$results"
    fi
  done
done

# Each result line: side, "requests" (or "ratios"), then pairs of phase and
# rate ("123/s"; a ratio to the peer is written the same way).
awk '
  {
    for (f = 3; f + 1 <= NF; f += 2) {
      if ($(f + 1) !~ /\/s$/) continue
      phase = $f; rate = $(f + 1); sub(/\/s$/, "", rate)
      n = ++count[$1, phase]; value[$1, phase, n] = rate + 0
      if (!(phase in seen)) { seen[phase] = 1; order[++phases] = phase }
    }
  }
  function median(side, phase,   n, i, j, t, a) {
    n = count[side, phase]
    for (i = 1; i <= n; i++) a[i] = value[side, phase, i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    best[side, phase] = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    printf "%-8s %14s %14s %14s %14s %8s\n", "phase", "old median", "new median", "old best", "new best", "new/old"
    for (p = 1; p <= phases; p++) {
      phase = order[p]
      mo = median("old", phase); mn = median("new", phase)
      printf (phase ~ /^ratio-/ ? "%-8s %14.2f %14.2f %14.2f %14.2f %8.2f\n" : "%-8s %14.0f %14.0f %14.0f %14.0f %8.2f\n"), phase, mo, mn, best["old", phase], best["new", phase], mo ? mn / mo : 0
    }
  }' "$results"

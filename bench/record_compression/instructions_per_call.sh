#!/bin/sh
# Callgrind instructions per compress and per expand call of
# bench_record_compression: two runs of different lengths per mode, the
# difference of their totals over the difference of their calls (the set
# holds 5 records), so that start-up and the set's making drop out.
#   [MODES='compress reuse expand'] instructions_per_call.sh [program (build/default/bin/bench_record_compression)]
program=${1:-build/default/bin/bench_record_compression}
total() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$1" "$2" 2>&1 |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
for mode in ${MODES:-compress reuse expand}; do
  small=$(total $mode 1000)
  large=$(total $mode 3000)
  echo "$mode $(( (large - small) / 10000 )) instructions per record"
done

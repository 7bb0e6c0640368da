#!/bin/sh
# Builds the CSV UNSTRING fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into the folder given (default: ./fuzz-build).
# Run it as: <folder>/csv_unstring_fuzz -max_total_time=60
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${1:-fuzz-build}
mkdir -p "$out"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root" \
  "$here/csv_unstring_fuzz.cc" \
  "$root/runtime/nucleus/datamanip/csv_unstring.cc" \
  "$root/runtime/nucleus/datamanip/csv_characters.cc" \
  "$root/runtime/nucleus/datamanip/code_set.cc" \
  "$root/runtime/nucleus/datamanip/runtime_services.cc" \
  -o "$out/csv_unstring_fuzz"

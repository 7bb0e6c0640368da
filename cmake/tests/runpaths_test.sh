#!/bin/sh
# Every program and library under the given folders looks for the libraries
# it loads only in folders named absolutely or from its own ($ORIGIN): an
# empty or relative entry of its run path would have the dynamic loader
# look in the current folder, where anybody's file of the same name would
# be loaded and run in its place.
# Usage: runpaths_test.sh <folder>...
set -eu
checked=0
bad=0
for folder in "$@"; do
  for file in $(find "$folder" -type f \( -name '*.so' -o -perm -u+x \)); do
    head -c 4 "$file" | grep -q 'ELF' || continue
    checked=$((checked + 1))
    paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    for path in $paths; do
      case ":$path:" in
        *::*) echo "$file: an empty entry in its run path \"$path\""; bad=1; continue ;;
      esac
      for entry in $(echo "$path" | tr ':' ' '); do
        case $entry in
          /* | '$ORIGIN' | '$ORIGIN/'*) ;;
          *) echo "$file: a relative entry \"$entry\" in its run path \"$path\""; bad=1 ;;
        esac
      done
    done
  done
done
[ "$checked" -gt 0 ] || { echo "no program or library found in $*"; exit 1; }
echo "$checked files checked"
exit "$bad"

#!/bin/sh
# Every detail text a failed OPEN leaves (the golden listing of every driver
# family) has its row in the README's table of detail codes, so that a user
# who meets one can look it up. Texts with a code after "=" are listed once
# as "NAME=...". The listing's placeholders of the access method are left out.
# Usage: readme_detail_codes.sh <golden listing> <README.md>
set -eu
listing=$1
readme=$2
missing=$(grep -o '"[^"]*"' "$listing" | tr -d '"' | sed 's/ *$//; s/=.*/=.../' |
  grep -v -x -e '' -e 'AM-TEXT' -e 'LAYER-TEXT' | sort -u |
  while read -r text; do grep -qF "\`$text\`" "$readme" || echo "$text"; done)
if [ -n "$missing" ]; then
  echo "README.md has no row for these detail codes:"
  echo "$missing"
  exit 1
fi

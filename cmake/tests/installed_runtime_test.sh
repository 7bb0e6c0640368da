#!/bin/sh
# `cmake --install` into a fresh prefix, then a program compiled and linked
# against it through pkg-config alone, run with nothing pointing into the
# build: every deliverable installed, none looking for libraries in the
# current folder, the headers resolve, the libraries and the message
# libraries are found.
# Usage: installed_runtime_test.sh <build folder> <C++ compiler> [compile flags...]
set -eu
build=$1
compiler=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name cobrt.pc)
[ -n "$pc" ] || { echo "no cobrt.pc installed"; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pc")"
libdir=$(pkg-config --variable=libdir cobrt)
# A library, both message libraries, the language settings, a tool and its
# link, a file found beside the libraries, a header.
for file in "$libdir/libruncore.so" "$libdir/librunmessagesE.so" "$libdir/librunmessagesJ.so" \
    "$libdir/librunenvres.so" "$libdir/faultreport" "$prefix/bin/faultreport" "$libdir/cobrt-fonts.conf" \
    "$(pkg-config --variable=includedir cobrt)/runtime/core/runcore.h"; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
"$here/runpaths_test.sh" "$prefix" >/dev/null || { "$here/runpaths_test.sh" "$prefix"; exit 1; }
# shellcheck disable=SC2046
"$compiler" -std=c++20 "$@" $(pkg-config --cflags cobrt) "$here/installed_program.cc" -o "$prefix/program" \
  $(pkg-config --libs cobrt)
output=$(cd / && env -u LD_LIBRARY_PATH "@ZEV_MESS_LEVEL_CONSOLE=I" LANG=C "$prefix/program" 2>&1)
echo "$output"
case "$output" in
  *"installed runtime answered"*) ;;
  *) echo "the program did not run"; exit 1 ;;
esac
case "$output" in
  *"QTR0007I-W AN OPTION LETTER IS NOT VALID"*) ;;
  *) echo "the message text did not come from the installed message library"; exit 1 ;;
esac

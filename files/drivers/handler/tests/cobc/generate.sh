#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for one of the scripts here; the handler
# drivers' end-to-end tests keep them as their references:
#   generate.sh             sequential_script.cbl -> expected_lines.txt
#   generate.sh text        text_script.cbl       -> text_expected_lines.txt
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=${1:-sequential}_script
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o "$script" "$here/$script.cbl"
"./$script"

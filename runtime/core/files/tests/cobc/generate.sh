#!/usr/bin/env bash
# Prints the FILE STATUS values GnuCOBOL gives for the scenarios of
# file_statuses.cbl; the file-status test keeps them as its reference.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o fstatus "$here/file_statuses.cbl"
./fstatus

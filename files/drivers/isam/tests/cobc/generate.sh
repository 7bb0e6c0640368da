#!/usr/bin/env bash
# Prints the lines GnuCOBOL gives for one of the programs here (default
# isam_edges.cbl); the ISAM drivers' end-to-end tests keep them as their
# references: isam_edges.cbl -> expected_lines.txt, relative_edges.cbl ->
# relative_lines.txt (./generate.sh relative_edges > relative_lines.txt),
# duplicate_order.cbl -> duplicate_order_lines.txt (also the native indexed
# driver's reference).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-isam_edges}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cobc -x -o edges "$here/$program.cbl"
./edges

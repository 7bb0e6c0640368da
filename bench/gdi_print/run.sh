#!/bin/sh
# Runs gdi_print_bench against an IPP Everywhere test printer on loopback
# (the GDI print tests' script, which needs root, unshare, ippeveprinter and
# avahi-daemon); jobs stay in a temporary spool folder.
#   bench/gdi_print/run.sh build/default/bin/gdi_print_bench [lines]
here=$(cd "$(dirname "$0")" && pwd)
bench=$1
shift
dir=$(mktemp -d)
mkdir -p "$dir/printers"
touch "$dir/printers/run"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
fifo="$dir/status"
mkfifo "$fifo"
unshare -m sh "$here/../../print/files/gdi/tests/ipp_printers.sh" "$dir/printers" $$ "$port:Bench" > "$fifo" &
read -r state < "$fifo"
[ "$state" = ready ] || { echo "no test printer"; exit 1; }
echo "Default Bench port=LPT1: device-uri=ipp://localhost:$port/ipp/print" > "$dir/printers.txt"
mkdir -p "$dir/spool"
COBPLAT_PRINTERS="$dir/printers.txt" COBPLAT_SPOOL_FOLDER="$dir/spool" "$bench" "$@"
rm -f "$dir/printers/run"
rm -rf "$dir"

#!/usr/bin/env bash
# Random WRITE, random READ and a sequential scan of an indexed file in
# Btrieve (the wbtrv32 interface library) at the COBOL level: the Btrieve
# indexed driver, the same Btrieve calls made directly, and the same
# statements compiled by GnuCOBOL on its own indexed files, in one run.
# Prints what the driver adds to the direct calls and the ratio to
# GnuCOBOL (above 1: faster). GnuCOBOL is timed by the monotonic clock,
# and the random READs and the scan run `passes` times over the same file
# on both sides (default: enough for 100,000 READs); see
# bench/isam_driver/compare_with_gnucobol.sh.
#
#   bench/btrieve_driver/compare_with_gnucobol.sh BIN_DIR [records] [rounds] [passes]
#
# BIN_DIR holds bench_btrieve_driver and its libraries (build/default/bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../isam_driver/compare_with_gnucobol.sh" "${1:?BIN_DIR}" "${2:-20000}" bench_btrieve_driver "${3:-2}" ${4:+"$4"}

#!/usr/bin/env bash
# Runs the cycle counts page benchmark (a stocktake of 5,000 lines unless given), optimised,
# three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_cycle_count_page
for i in 1 2 3; do
    "$bench_dir/bench_cycle_count_page" "${1:-5000}"
    echo
done

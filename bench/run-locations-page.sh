#!/usr/bin/env bash
# Runs the locations page benchmark (20,000 bins over 10 warehouses unless given), optimised,
# three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_locations_page
for i in 1 2 3; do
    "$bench_dir/bench_locations_page" "${1:-20000}"
    echo
done

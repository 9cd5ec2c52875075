#!/usr/bin/env bash
# Runs the warehouse layout map benchmark (5,000 bins on one floor unless given), optimised,
# three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_layout_map
for i in 1 2 3; do
    "$bench_dir/bench_layout_map" "${1:-5000}"
    echo
done

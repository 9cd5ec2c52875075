#!/usr/bin/env bash
# Runs the procurement overview benchmark, optimised, at 1,000 and 10,000 orders (or the counts
# given), three times each, the sizes interleaved, each run in its own process: the cost per
# order should be the same at both sizes.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_procurement_overview
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
for i in 1 2 3; do
    for count in "${sizes[@]}"; do
        "$bench_dir/bench_procurement_overview" "$count"
        echo
    done
done

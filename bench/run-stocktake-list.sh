#!/usr/bin/env bash
# Runs the online stocktakes tab benchmark, optimised, at 100, 1,000 and 10,000 stocktakes (or
# the counts given), three times each, the sizes interleaved, each run in its own process: the
# cost per stocktake should not grow with the count.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_stocktake_list
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 10000)
for i in 1 2 3; do
    for count in "${sizes[@]}"; do
        "$bench_dir/bench_stocktake_list" "$count"
        echo
    done
done

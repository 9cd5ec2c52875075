#!/usr/bin/env bash
# Runs the online stocktakes tab benchmark, optimised, at 100 and 1,000 stocktakes (or the
# counts given), three times each, the sizes interleaved, each run in its own process: the cost
# per stocktake should be the same at both sizes.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_stocktake_list
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000)
for i in 1 2 3; do
    for count in "${sizes[@]}"; do
        "$bench_dir/bench_stocktake_list" "$count"
        echo
    done
done

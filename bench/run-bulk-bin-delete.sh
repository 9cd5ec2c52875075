#!/usr/bin/env bash
# Runs the locations page's bulk delete benchmark, optimised: every bin of a store selected and
# deleted, with 1,000 and with 10,000 bins (unless sizes are given), three processes each, in
# turns: the cost per bin should be the same at both sizes.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_bulk_bin_delete
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
for i in 1 2 3; do
    for size in "${sizes[@]}"; do
        "$bench_dir/bench_bulk_bin_delete" "$size"
        echo
    done
done

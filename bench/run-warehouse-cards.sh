#!/usr/bin/env bash
# Runs the warehouse card list benchmark (500 warehouses unless given), optimised, three times,
# each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_warehouse_cards
for i in 1 2 3; do
    "$bench_dir/bench_warehouse_cards" "${1:-500}"
    echo
done

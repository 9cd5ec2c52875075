#!/usr/bin/env bash
# Runs the products page benchmark (10,000 products unless given), optimised, three times,
# each in its own process: take the best, the machine may be busy.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_products_page
for i in 1 2 3; do
    "$bench_dir/bench_products_page" "${1:-10000}"
    echo
done

#!/usr/bin/env bash
# Runs the stock pages benchmark (10,000 stock levels over 2,000 products and 10,000
# movements unless given), optimised, three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_stock_pages
for i in 1 2 3; do
    "$bench_dir/bench_stock_pages" "${1:-10000}" "${2:-2000}" "${3:-10000}"
    echo
done

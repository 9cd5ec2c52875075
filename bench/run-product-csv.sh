#!/usr/bin/env bash
# Runs the product CSV import benchmark, optimised, for 1,000, 10,000 and 100,000 rows, each
# in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_product_csv
for rows in 1000 10000 100000; do
    "$bench_dir/bench_product_csv" "$rows"
    echo
done

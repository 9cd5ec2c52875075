#!/usr/bin/env bash
# Runs the product CSV import benchmark for 1,000, 10,000 and 100,000 rows, each in its own
# process. Use an optimised build: KIV_BUILD_DIR=build-release (CMAKE_BUILD_TYPE=Release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${KIV_BUILD_DIR:-$root/build}/bench/bench_product_csv
for rows in 1000 10000 100000; do
    "$bin" "$rows"
    echo
done

#!/usr/bin/env bash
# Runs the supplier pages benchmark (10,000 suppliers and 5,000 bills and payments unless
# given), optimised, three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_supplier_pages
for i in 1 2 3; do
    "$bench_dir/bench_supplier_pages" "${1:-10000}" "${2:-5000}"
    echo
done

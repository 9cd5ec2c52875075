#!/usr/bin/env bash
# Runs the procurement forms and requisitions benchmark (5,000 requisitions unless given),
# optimised, three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_procurement_forms
for i in 1 2 3; do
    "$bench_dir/bench_procurement_forms" "${1:-5000}"
    echo
done

#!/usr/bin/env bash
# Runs the stock adjustments page benchmark (10,000 movements unless given) and the approval
# center benchmark (1,000 requests a tab unless given), optimised, three times each.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_adjustments_page bench_approval_center
for i in 1 2 3; do
    "$bench_dir/bench_adjustments_page" "${1:-10000}"
    "$bench_dir/bench_approval_center" "${2:-1000}"
    echo
done

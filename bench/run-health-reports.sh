#!/usr/bin/env bash
# Runs the health and reservation report benchmark, optimised: each report with 10,000 lines
# (unless given), five times, each run in its own process: the machine may be busy, so compare
# the medians.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_health_reports
for i in 1 2 3 4 5; do
    "$bench_dir/bench_health_reports" "${1:-10000}"
    echo
done

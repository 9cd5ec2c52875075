#!/usr/bin/env bash
# Runs the reports benchmarks, optimised: the pages with 10,000 valuation lines (unless given),
# five times, and the export of a 200 MiB answer, three times; each run in its own process:
# the machine may be busy, so compare the medians.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_reports
for i in 1 2 3 4 5; do
    "$bench_dir/bench_reports" "${1:-10000}"
    echo
done
source "$(dirname "$0")/build-optimised.sh" bench_report_export
for i in 1 2 3; do
    "$bench_dir/bench_report_export" 200
    echo
done

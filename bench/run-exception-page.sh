#!/usr/bin/env bash
# Runs the returns, replenishment and quarantine page benchmark (2,000 dispatched orders and
# 2,000 quarantine items unless given), optimised, three times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_exception_page
for i in 1 2 3; do
    "$bench_dir/bench_exception_page" "${1:-2000}"
    echo
done

#!/usr/bin/env bash
# Runs the dispatch page benchmark (2,000 dispatches unless given), optimised, three times,
# each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_dispatch_page
for i in 1 2 3; do
    "$bench_dir/bench_dispatch_page" "${1:-2000}"
    echo
done

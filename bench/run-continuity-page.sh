#!/usr/bin/env bash
# Runs the offline activity page benchmark (10,000 commands unless given), optimised, three
# times, each in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_continuity_page
for i in 1 2 3; do
    "$bench_dir/bench_continuity_page" "${1:-10000}"
    echo
done

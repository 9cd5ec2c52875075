#!/usr/bin/env bash
# Runs the continuity cache benchmark, optimised, for 1, 100 and 10,000 commands, each in its
# own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_continuity_cache
for count in 1 100 10000; do
    "$bench_dir/bench_continuity_cache" "$count"
    echo
done

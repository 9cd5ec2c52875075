#!/usr/bin/env bash
# Runs the continuity cache benchmark for 1, 100 and 10,000 commands, each in its own process.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${KIV_BUILD_DIR:-$root/build}/bench/bench_continuity_cache
for count in 1 100 10000; do
    "$bin" "$count"
    echo
done

#!/usr/bin/env bash
# Runs the start-up benchmark five times under Xvfb (cold process each time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${KIV_BUILD_DIR:-$root/build}/bench/bench_startup
for i in 1 2 3 4 5; do
    xvfb-run -a -s "-screen 0 1440x900x24" "$bin"
done

#!/usr/bin/env bash
# Runs the start-up benchmark, optimised, five times under Xvfb (cold process each time), each
# run after one of the bare Qt window it is measured against.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_startup bench_startup_bare
for i in 1 2 3 4 5; do
    xvfb-run -a -s "-screen 0 1440x900x24" "$bench_dir/bench_startup_bare"
    xvfb-run -a -s "-screen 0 1440x900x24" "$bench_dir/bench_startup"
done

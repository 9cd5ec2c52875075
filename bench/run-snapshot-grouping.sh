#!/usr/bin/env bash
# Runs the offline snapshot grouping benchmark, optimised, for 20,000 picks.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_snapshot_grouping
"$bench_dir/bench_snapshot_grouping" 20000

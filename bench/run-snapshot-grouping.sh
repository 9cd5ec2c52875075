#!/usr/bin/env bash
# Runs the offline snapshot grouping benchmark, optimised: 1,000, 10,000 and 20,000 picks, each
# size and shape in a process of its own.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_snapshot_grouping
"$bench_dir/bench_snapshot_grouping" 20000

#!/usr/bin/env bash
# Runs the shared table benchmark (10,000 rows), optimised, three times, each in its own
# process, offscreen unless a display is given.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_table
for i in 1 2 3; do
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench_dir/table/bench_table"
    echo
done

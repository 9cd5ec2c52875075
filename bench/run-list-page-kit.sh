#!/usr/bin/env bash
# Runs the kit-built list page benchmark (10,000 rows unless given), optimised, three times,
# each in its own process: take the best, the machine may be busy.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_list_page_kit
for i in 1 2 3; do
    "$bench_dir/bench_list_page_kit" "${1:-10000}"
    echo
done

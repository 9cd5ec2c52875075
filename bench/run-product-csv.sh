#!/usr/bin/env bash
# Runs the product CSV decode benchmark, optimised, for 1,000, 10,000 and 100,000 rows, each
# in its own process.
set -euo pipefail
source "$(dirname "$0")/build-optimised.sh" bench_product_csv bench_product_import
for rows in 1000 10000 100000; do
    "$bench_dir/bench_product_csv" "$rows"
    echo
done
# The cost per row of 1,000 and of 100,000 rows decoded in turns in one process, so that both
# meet the same machine.
"$bench_dir/bench_product_csv" compare 1000 100000
echo
# The import of 5,000 rows, one creation at a time against the in-process stand-in: rows per
# second over the first and the last 500, through the notifier alone and through the page.
"$bench_dir/bench_product_import" 5000 notifier
echo
"$bench_dir/bench_product_import" 5000 page

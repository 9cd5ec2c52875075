#!/usr/bin/env bash
# Builds every target with the address and undefined-behaviour sanitizers (clang, Debug, into
# build-asan/) and runs the whole suite under them, leaks included; the reports of libraries
# that are not ours are suppressed by name in scripts/ubsan-suppressions.txt.
#   run-sanitizers.sh [ctest options, e.g. -R TestParseJson]
#   KIV_BUILD_JOBS  parallel build jobs and tests (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIV_BUILD_DIR:-$root/build-asan}
jobs=${KIV_BUILD_JOBS:-$(nproc)}
[ -s "$root/.dev/cmake-args" ] || bash "$root/scripts/setup.sh"
# shellcheck disable=SC2046
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DKIV_SANITIZERS=ON $(cat "$root/.dev/cmake-args") >/dev/null
cmake --build "$build" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    UBSAN_OPTIONS=print_stacktrace=1:suppressions=$root/scripts/ubsan-suppressions.txt \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

#!/usr/bin/env bash
# Set-up, the build of what the tests run, and every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Only what CTest runs (kiv_tests): the benchmarks and the stand-in's program are left out.
bash "$root/scripts/configure.sh" kiv_tests
# Two tests per core: most of a test's time is spent waiting on the stand-in's answers, the
# delays it injects and the time-outs it runs into, not on the processor.
ctest --test-dir "${KIV_BUILD_DIR:-$root/build}" --output-on-failure -j "$(($(nproc) * 2))"

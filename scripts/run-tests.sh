#!/usr/bin/env bash
# Set-up, build, and every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh"
ctest --test-dir "${KIV_BUILD_DIR:-$root/build}" --output-on-failure -j "$(nproc)"

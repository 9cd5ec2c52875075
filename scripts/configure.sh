#!/usr/bin/env bash
# Configures and builds everything in build/ (no optimisation, no debug info: the quickest
# build; KIV_BUILD_TYPE=Debug or Release to choose) with the development settings that
# scripts/setup.sh made. Used by both the run and the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIV_BUILD_DIR:-$root/build}
# shellcheck disable=SC2046
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KIV_BUILD_TYPE-} $(cat "$root/.dev/cmake-args")
cmake --build "$build" -j "$(nproc)"

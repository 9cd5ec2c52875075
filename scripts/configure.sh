#!/usr/bin/env bash
# Configures and builds into a build folder with the development settings that scripts/setup.sh
# made. Used by the run, test and benchmark commands.
#   KIV_BUILD_TYPE   CMake build type (empty: no optimisation, no debug info, the quickest
#                    build, used for the tests; Release for the run command and benchmarks)
#   KIV_BUILD_DIR    the folder (default: build/ for the test build, build-release/ otherwise)
#   KIV_BUILD_JOBS   parallel jobs (default: every core)
# Arguments, when given, are the targets to build (default: all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${KIV_BUILD_TYPE-}
if [ -z "$type" ]; then default_dir=$root/build; else default_dir=$root/build-$(echo "$type" | tr '[:upper:]' '[:lower:]'); fi
build=${KIV_BUILD_DIR:-$default_dir}
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# shellcheck disable=SC2046
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" $(cat "$root/.dev/cmake-args") >/dev/null
cmake --build "$build" -j "${KIV_BUILD_JOBS:-$(nproc)}" "${targets[@]}"

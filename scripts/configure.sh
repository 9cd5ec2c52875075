#!/usr/bin/env bash
# Configures and builds into a build folder with the development settings that scripts/setup.sh
# made. Used by the run, test and benchmark commands.
#   KIV_BUILD_TYPE   CMake build type (empty: no optimisation, no debug info, the quickest
#                    build, used for the tests; Release for the run command and benchmarks)
#   KIV_CXX          the compiler (default: clang++ for the test build, which it compiles in
#                    under half of GCC's time; the system's c++ for the others)
#   KIV_BUILD_DIR    the folder (default: build/ for the test build, build-release/ otherwise)
#   KIV_BUILD_JOBS   parallel jobs (default: every core)
# Arguments, when given, are the targets to build (default: all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${KIV_BUILD_TYPE-}
if [ -z "$type" ]; then default_dir=$root/build; else default_dir=$root/build-$(echo "$type" | tr '[:upper:]' '[:lower:]'); fi
build=${KIV_BUILD_DIR:-$default_dir}
cxx=${KIV_CXX:-}
if [ -z "$cxx" ] && [ -z "$type" ] && command -v clang++ >/dev/null; then cxx=clang++; fi
compiler=()
if [ -n "$cxx" ]; then
    compiler=(-DCMAKE_CXX_COMPILER="$cxx")
    # CMake drops every setting when the compiler of a build folder changes: start it afresh.
    if [ -f "$build/CMakeCache.txt" ]; then
        current=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
        if [ "$(command -v "$current" || true)" != "$(command -v "$cxx" || true)" ]; then
            rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
        fi
    fi
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# shellcheck disable=SC2046
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${compiler[@]}" $(cat "$root/.dev/cmake-args") >/dev/null
cmake --build "$build" -j "${KIV_BUILD_JOBS:-$(nproc)}" "${targets[@]}"

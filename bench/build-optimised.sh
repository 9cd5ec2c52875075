#!/usr/bin/env bash
# Builds the given benchmark targets optimised (Release, in build-release/ unless KIV_BUILD_DIR
# says otherwise; KIV_BUILD_TYPE=RelWithDebInfo for a profile) and prints which build they are
# run from. Sourced by the bench/run-*.sh scripts; sets $bench_dir.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KIV_BUILD_TYPE=${KIV_BUILD_TYPE:-Release}
if [ "$KIV_BUILD_TYPE" != Release ] && [ "$KIV_BUILD_TYPE" != RelWithDebInfo ]; then
    echo "Benchmarks need an optimised build (Release or RelWithDebInfo), not '$KIV_BUILD_TYPE'." >&2
    exit 2
fi
export KIV_BUILD_DIR=${KIV_BUILD_DIR:-$root/build-$(echo "$KIV_BUILD_TYPE" | tr '[:upper:]' '[:lower:]')}
[ -s "$root/.dev/cmake-args" ] || bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" "$@" >/dev/null
built_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$KIV_BUILD_DIR/CMakeCache.txt")
echo "build: $built_type in $KIV_BUILD_DIR ($(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown))"
bench_dir=$KIV_BUILD_DIR/bench

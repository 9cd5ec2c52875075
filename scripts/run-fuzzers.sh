#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers (clang, with the address and undefined-behaviour
# sanitizers, into build-fuzz/) and runs each for the given time.
#   run-fuzzers.sh [seconds per target, default 120] [families, default all]
# Each target starts from its corpus in build-fuzz/corpus/<family>, seeded with
# fuzz/regressions/<family>; an input that crashes is written to build-fuzz/crashes/ and the
# script fails. Keep such an input in fuzz/regressions/<family> once mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
shift || true
families=("$@")
((${#families[@]})) || families=(catalog csv inventory warehouse procurement reports continuity update
    governance session events)
build=${KIV_BUILD_DIR:-$root/build-fuzz}
[ -s "$root/.dev/cmake-args" ] || bash "$root/scripts/setup.sh"
# shellcheck disable=SC2046
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKIV_FUZZ=ON $(cat "$root/.dev/cmake-args") >/dev/null
targets=()
for family in "${families[@]}"; do targets+=(--target "fuzz_$family"); done
cmake --build "$build" -j "${KIV_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
mkdir -p "$build/crashes"
failed=0
for family in "${families[@]}"; do
    corpus=$build/corpus/$family
    mkdir -p "$corpus"
    cp -n "$root/fuzz/regressions/$family"/* "$corpus"/ 2>/dev/null || true
    echo "== $family: ${seconds}s"
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/fuzz_$family" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$family-" "$corpus" || failed=1
done
exit $failed

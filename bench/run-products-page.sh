#!/usr/bin/env bash
# Runs the products page benchmark (10,000 products). Use an optimised build:
# KIV_BUILD_DIR=build-release (CMAKE_BUILD_TYPE=Release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIV_BUILD_DIR:-$root/build}
echo "build: $build ($(grep -m1 '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" 2>/dev/null || echo unknown))"
"$build/bench/bench_products_page" "${1:-10000}"

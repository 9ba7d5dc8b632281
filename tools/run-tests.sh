#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# MORV_SANITIZE=1 builds with AddressSanitizer + UBSan into build-asan/;
# MORV_WERROR=1 (as CI sets it) turns every warning into an error.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

if [ "${MORV_SANITIZE:-0}" = 1 ]; then
    BUILD=build-asan
    CONFIG=(-DMORV_SANITIZE=ON -DMORV_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    BUILD=build
    CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

if [ "${MORV_WERROR:-0}" = 1 ]; then
    CONFIG+=(-DMORV_WERROR=ON)
else
    CONFIG+=(-DMORV_WERROR=OFF)
fi

JOBS=$(nproc)
cmake -S . -B "$BUILD" "${CONFIG[@]}"
cmake --build "$BUILD" -j"$JOBS"
cd "$BUILD"
ctest --output-on-failure -j"$JOBS" --timeout 600

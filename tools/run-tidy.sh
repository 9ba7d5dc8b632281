#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source of the tree and
# fails when it reports anything. Needs clang-tidy and a configured build/
# (its compile_commands.json); BUILD=dir names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
if [ ! -f "$BUILD/compile_commands.json" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Generated sources (moc, resources) exist only after a build.
cmake --build "$BUILD" -j"$(nproc)"

Log=$(mktemp)
trap 'rm -f "$Log"' EXIT
run-clang-tidy -p "$BUILD" -j"$(nproc)" -quiet \
    "$(pwd)/(foundation|application|installer|tools|tests|benchmarks)/.*\.(cpp|c)$" > "$Log" 2>&1 || true
if grep -q 'warning:\|error:' "$Log"; then
    grep -A3 'warning:\|error:' "$Log"
    echo "clang-tidy: findings above" >&2
    exit 1
fi
echo "clang-tidy: clean"

#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out as .clang-format says,
# naming each such file; `clang-format -i FILE` lays it out.
set -euo pipefail
cd "$(dirname "$0")/.."

Report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run --Werror 2>&1 || true)
Unformatted=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$Report" | cut -d: -f1 | sort -u || true)

if [ -n "$Unformatted" ]; then
    echo "Not laid out as .clang-format says (run clang-format -i on them):"
    sed 's/^/  /' <<<"$Unformatted"
    exit 1
fi
if [ -n "$Report" ]; then
    echo "$Report"
    exit 1
fi
echo "check-format: every C++ file is laid out as .clang-format says"

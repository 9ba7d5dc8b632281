#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (in build-fuzz/) and
# runs each for SECONDS on a corpus that starts from tests/fuzz/make-seeds.py and the
# kept regressions, and grows from run to run (build-fuzz/corpus/<target>/). An input
# that crashes, leaks time or breaks a check is written to build-fuzz/findings/<target>/;
# copy it to tests/fuzz/regressions/<target>/ once it is fixed, so CTest replays it.
# Ends non-zero when a target found something.
#   tools/run-fuzz.sh SECONDS [TARGET...]     (targets without the fuzz_ prefix)
# MORV_FUZZ_PARALLEL targets run side by side (default 2), each under nice.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_SECONDS=${1:?usage: tools/run-fuzz.sh SECONDS [TARGET...]}
shift
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    TARGETS=(xlsx_sheet xlsx_file xls_stream region_config region_xml inflate base64 unzip amount_expression xls_file)
fi

bash tools/install-deps.sh
# clang and its libFuzzer runtime are needed here only, not by the normal build.
missing=()
for p in clang libclang-rt-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DMORV_FUZZ=ON -DMORV_BUILD_TESTS=OFF -DMORV_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j"${MORV_FUZZ_BUILD_JOBS:-3}" --target "${TARGETS[@]/#/fuzz_}"
# the system interpreter: its xlwt makes the .xls seeds
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
"$PYTHON" tests/fuzz/make-seeds.py "$BUILD/seeds"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$BUILD/logs"

fuzz_one() {
    local target=$1
    local corpus="$BUILD/corpus/$target" findings="$BUILD/findings/$target"
    mkdir -p "$corpus" "$findings"
    cp -n "$BUILD/seeds/$target/"* "$corpus/" 2> /dev/null || true
    cp -n "tests/fuzz/regressions/$target/"* "$corpus/" 2> /dev/null || true
    local status=0
    nice -n 10 "$BUILD/bin/fuzz_$target" "$corpus" -max_total_time="$RUN_SECONDS" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 > "$BUILD/logs/$target.log" 2>&1 || status=$?
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
    echo "run-fuzz: $target: ${RUN_SECONDS} s, $runs inputs, corpus $(ls "$corpus" | wc -l) files, exit $status"
    return $status
}

failed=0
pids=()
for target in "${TARGETS[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "${MORV_FUZZ_PARALLEL:-2}" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
if [ $failed -ne 0 ]; then
    echo "run-fuzz: findings in $BUILD/findings/, logs in $BUILD/logs/" >&2
fi
exit $failed

#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on), writes their seed corpora from the simulated
# site's pages and runs them side by side.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS (default 600) is each target's run time; TARGET names such as json or
# listing pick targets (default: all). Environment: FUZZ_BUILD (build folder,
# default build-fuzz), FUZZ_PARALLEL (targets at once, default: cores less two,
# at least one), FUZZ_MAX_LEN (largest input in bytes; default: the largest
# seed, at least 4096), FUZZ_SKIP_BUILD=1 (use the built targets as they are).
#
# The corpus each target grows stays in FUZZ_BUILD/corpus/<target>; a crash,
# a time-out (one input over 10 s) or running out of memory (2 GB) leaves the
# input in FUZZ_BUILD/artifacts/ and makes the script fail. Each target's last
# status line (runs, coverage "cov:", features "ft:", exec/s) is printed at
# the end; the full output is in FUZZ_BUILD/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
cores=$(nproc 2>/dev/null || echo 2)
parallel=${FUZZ_PARALLEL:-$((cores > 2 ? cores - 2 : 1))}

source scripts/setup.sh
KESTROV_PACKAGES+=(clang libclang-rt-14-dev)
kestrov_install_packages

if [ "${FUZZ_SKIP_BUILD:-0}" != 1 ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DKESTROV_FUZZ=ON -DKESTROV_BUILD_TESTS=OFF -DKESTROV_BUILD_BENCH=OFF
    cmake --build "$build" --target fuzzers -j"$cores"
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$build"/fuzz/fuzz_*; do
        [ -f "$f" ] && [ -x "$f" ] && targets+=("${f##*/fuzz_}")
    done
fi

rm -rf "$build/seeds"
"$build/fuzz/kestrov-fuzz-seeds" "$build/seeds"
mkdir -p "$build/logs" "$build/artifacts"

run_target() {
    local t=$1
    local extra=()
    mkdir -p "$build/corpus/$t"
    [ -f "fuzz/dict/$t.dict" ] && extra+=("-dict=fuzz/dict/$t.dict")
    [ -n "${FUZZ_MAX_LEN:-}" ] && extra+=("-max_len=$FUZZ_MAX_LEN")
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t-" "${extra[@]}" "$build/corpus/$t" "$build/seeds/$t" \
        >"$build/logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
for t in "${targets[@]}"; do
    if [ ! -f "$build/fuzz/fuzz_$t" ] || [ ! -x "$build/fuzz/fuzz_$t" ]; then
        echo "no fuzz target $t" >&2
        exit 2
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        sleep 1
    done
    echo "fuzzing $t for ${seconds}s"
    run_target "$t" &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done

for t in "${targets[@]}"; do
    printf '%-12s %s\n' "$t" "$(grep -aE '^#[0-9]+[[:space:]]+(DONE|pulse)' "$build/logs/$t.log" | tail -1)"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]} (inputs in $build/artifacts/, output in $build/logs/)" >&2
    exit 1
fi
echo "all fuzz targets ran clean"

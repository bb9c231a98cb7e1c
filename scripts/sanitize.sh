#!/usr/bin/env bash
# Builds the program and its tests with sanitizers and runs the test suite:
#   scripts/sanitize.sh address [ctest args...]  AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   scripts/sanitize.sh thread  [ctest args...]  ThreadSanitizer (build-tsan/)
# Qt, QtWebKit and the system libraries are not built with sanitizers; the
# suppression files in tools/sanitizers/ name what is silenced in them and why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
supp="$root/tools/sanitizers"
kind=${1:-address}
[ $# -gt 0 ] && shift

source scripts/setup.sh
kestrov_install_packages

case "$kind" in
address)
    dir=build-asan
    flags=address,undefined
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
    ;;
thread)
    dir=build-tsan
    flags=thread
    export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
    ;;
*)
    echo "usage: $0 address|thread [ctest arguments]" >&2
    exit 2
    ;;
esac

export QT_QPA_PLATFORM=offscreen

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$flags" -DKESTROV_BUILD_BENCH=OFF
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"

#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test; any failure fails the script. Under CI
# (CI set) every fuzz target also runs for 30 seconds (scripts/fuzz.sh), and
# the thread tests also run under ThreadSanitizer.
#
# `test.sh tsan` only builds the ThreadSanitizer tree in build-tsan/ (the
# thread tests and what they link, nothing else) and runs the thread tests
# there: any data race or lock-order inversion fails them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

thread_tests() {
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUV_TSAN=ON >/dev/null
    cmake --build build-tsan -j"$(nproc)" --target nuvthreadtests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/bin/nuvthreadtests
}

case "${1:-}" in
    tsan)
        thread_tests
        exit 0
        ;;
    "") ;;
    *)
        echo "usage: scripts/test.sh [tsan]" >&2
        exit 2
        ;;
esac

# Exported before the build as well: test discovery runs the test binary.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNUV_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
# The short fuzz pass and the ThreadSanitizer run come first, so that the
# test summary closes the output.
if [ -n "${CI:-}" ]; then
    bash scripts/fuzz.sh 30
    thread_tests
fi

ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)"

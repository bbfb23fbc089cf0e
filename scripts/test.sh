#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test; any failure fails the script. Under CI
# (CI set) every fuzz target also runs for 30 seconds (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Exported before the build as well: test discovery runs the test binary.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNUV_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
# The short fuzz pass runs first, so that the test summary closes the output.
if [ -n "${CI:-}" ]; then
    bash scripts/fuzz.sh 30
fi

ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)"


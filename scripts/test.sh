#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test; any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Exported before the build as well: test discovery runs the test binary.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNUV_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
cd build-asan
ctest --output-on-failure --no-tests=error -j"$(nproc)"

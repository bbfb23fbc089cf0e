#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs every one of
# them, all at once, for SECONDS seconds from the seeds in fuzz/corpus/.
# What a run finds (crash, leak, time-out, sanitizer report) fails the
# script and stays in build-fuzz/findings/<target>/; the inputs a run adds
# go to build-fuzz/corpus/<target>/, not to the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh SECONDS" >&2
    exit 2
fi

bash scripts/deps.sh fuzz
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

declare -A pids
for binary in build-fuzz/bin/*_fuzz; do
    target=$(basename "$binary" _fuzz)
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
    "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target/" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
    pids[$target]=$!
done

failed=0
printf '%-20s %12s  %s\n' target executions result
for target in $(printf '%s\n' "${!pids[@]}" | sort); do
    result=ok
    wait "${pids[$target]}" || { result="FAILED (build-fuzz/$target.log)"; failed=1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$target.log" | tail -1)
    printf '%-20s %12s  %s\n' "$target" "${runs:-?}" "$result"
done
if [ "$failed" -ne 0 ]; then
    for log in build-fuzz/*.log; do
        grep -q -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|Broken:' "$log" || continue
        echo "---- $log"
        grep -E -A30 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|Broken:' "$log" | head -60
    done
fi
exit "$failed"

#!/usr/bin/env bash
# Memory checks on the Release tree in build/ (scripts/setup.sh): 100,000
# validations hold the resident size flat (at most 512 KiB of growth after
# the warm-up), and valgrind's memcheck finds no leak and no memory error in
# nuvhost validating the sample chain, given whole and built from stores.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh memcheck
bash scripts/setup.sh >/dev/null

report=build/memory.json
build/bin/nuvbench --benchmark_filter=^Memory/ --benchmark_out="$report" --benchmark_out_format=json >/dev/null
python3 - "$report" <<'PYTHON'
import json
import sys

limit_kib = 512
failed = False
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    growth = run["rss_growth_kib"]
    print(f"{run['name']}: resident {run['rss_warm_kib']:.0f} KiB after the warm-up, "
          f"{run['rss_end_kib']:.0f} KiB at the end ({growth:+.0f} KiB); {run['failures']:.0f} failed validations")
    failed |= growth > limit_kib or run["failures"] != 0
sys.exit(1 if failed else 0)
PYTHON

run_memcheck() {
    echo "valgrind: nuvhost verify $*"
    valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect,possible \
        --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3 \
        build/bin/nuvhost verify "$@"
}
run_memcheck --trust samples/root.pem --chain samples/root.pem samples/ca.pem samples/ee.pem
run_memcheck --trust samples/root.pem --certs samples/ca.pem --build samples/ee.pem
run_memcheck --x509 --trust samples/root.pem --certs samples/ca.pem samples/ee.pem
echo "memcheck: no growth, no leak"

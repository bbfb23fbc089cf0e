#!/usr/bin/env bash
# Builds the Release tree in build/ (scripts/setup.sh), runs every nuvbench
# timing and prints them as a table: the median time of each in µs and,
# for a benchmark named <group>/<chain>/<engine>, its ratio to the openssl
# and the floor figures of the same chain (the floor: the bare signature
# verifications the chain needs). A validation above twice its floor is
# marked. Extra arguments go to nuvbench, e.g. --benchmark_filter=Chain.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >/dev/null
report=build/bench.json
# The memory benchmark is no timing: scripts/memcheck.sh runs it.
build/bin/nuvbench --benchmark_filter=-^Memory/ --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$report" --benchmark_out_format=json "$@" >/dev/null

python3 - "$report" <<'PYTHON'
import json
import sys

to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
runs = json.load(open(sys.argv[1]))["benchmarks"]
figures = {}
skipped = {}
for run in runs:
    name = run.get("run_name", run["name"])
    if run.get("error_occurred"):
        skipped[name] = run.get("error_message", "skipped")
    elif run.get("run_type") != "aggregate" or run.get("aggregate_name") == "median":
        figures[name] = run["real_time"] * to_us[run["time_unit"]]

def reference(chain, engine):
    for name, value in figures.items():
        parts = name.split("/")
        if len(parts) == 3 and parts[1] == chain and parts[2] == engine:
            return value
    return None

print(f"{'benchmark':<46} {'us':>10} {'/openssl':>9} {'/floor':>8}")
for name in dict.fromkeys(list(figures) + list(skipped)):
    if name in skipped:
        print(f"{name:<46} {'skipped: ' + skipped[name]}")
        continue
    value = figures[name]
    parts = name.split("/")
    ratios = ["", ""]
    mark = ""
    if len(parts) == 3:
        openssl, floor = reference(parts[1], "openssl"), reference(parts[1], "floor")
        if openssl and parts[2] not in ("openssl", "floor"):
            ratios[0] = f"{value / openssl:.2f}"
        if floor and parts[2] != "floor":
            ratios[1] = f"{value / floor:.2f}"
            if parts[2] != "openssl" and value > 2 * floor:
                mark = "  > 2x floor"
    print(f"{name:<46} {value:>10.1f} {ratios[0]:>9} {ratios[1]:>8}{mark}")
PYTHON

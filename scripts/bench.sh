#!/usr/bin/env bash
# Builds the Release tree in build/ (scripts/setup.sh), runs every nuvbench
# timing and prints them as a table: the time of each in µs (the fastest of
# five rounds, the one least disturbed by other work on the machine) and,
# for a benchmark named <group>/<chain>/<engine>, its ratio to the openssl
# and the floor figures of the same chain (the floor: the bare
# signature verifications the chain needs, on contexts prepared once) and,
# for a chain named <chain>+<crls> (the chain with revocation checked
# against those CRLs), its ratio to the same engine on <chain> without
# revocation. A validation of ours above twice its floor is marked. The
# threads benchmarks follow in a table of their own: validations per second
# of all threads together at each thread count (the best round), the
# scaling factor at the most threads (that rate over the rate of one
# thread) and the CPU time a validation took with one thread and with the
# most: a busy machine lowers the scaling, contention between the threads
# raises the CPU time. Extra arguments go to nuvbench, e.g.
# --benchmark_filter=Chain.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >/dev/null
rounds=5
# The memory benchmark is no timing: scripts/memcheck.sh runs it. Each of
# the rounds is a run of its own with one repetition of every benchmark, the
# single-thread ones in a random order, so that a busy spell of the machine
# does not land on one figure of a ratio alone. The benchmark library
# (Debian's 1.7.1) aborts on repetitions within one run whose iteration
# counts differ, which the faster benchmarks met. The threads benchmarks run
# after the others, in a run of their own per round. A filter given as an
# extra argument replaces both of these filters.
run() {
    if ! build/bin/nuvbench "$@" --benchmark_out_format=json >/dev/null 2>build/bench.log; then
        cat build/bench.log >&2
        exit 1
    fi
}
reports=()
for round in $(seq "$rounds"); do
    reports+=("build/bench-$round.json")
    run --benchmark_filter='-^(Memory|Threads)/' --benchmark_enable_random_interleaving=true \
        --benchmark_out="build/bench-$round.json" "$@"
done
for round in $(seq "$rounds"); do
    reports+=("build/bench-threads-$round.json")
    run --benchmark_filter='^Threads/' --benchmark_out="build/bench-threads-$round.json" "$@"
done
build/bin/nuvbench --benchmark_filter=-^Memory/ "$@" --benchmark_list_tests >build/bench.order

python3 - build/bench.order "${reports[@]}" <<'PYTHON'
import json
import re
import sys

to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
threaded = re.compile(r"^Threads/(.+)/real_time/threads:(\d+)$")
figures = {}
rates = {}
cpu = {}
skipped = {}
for run in [r for path in sys.argv[2:] for r in json.load(open(path))["benchmarks"]]:
    name = run.get("run_name", run["name"])
    if run.get("error_occurred"):
        skipped[name] = run.get("error_message", "skipped")
    elif run.get("run_type") == "iteration":
        value = run["real_time"] * to_us[run["time_unit"]]
        figures[name] = min(value, figures.get(name, value))
        if "items_per_second" in run:
            rates[name] = max(run["items_per_second"], rates.get(name, 0))
            used = run["cpu_time"] * to_us[run["time_unit"]]
            cpu[name] = min(used, cpu.get(name, used))

def reference(chain, engine):
    for name, value in figures.items():
        parts = name.split("/")
        if len(parts) == 3 and parts[1] == chain and parts[2] == engine:
            return value
    return None

print(f"{'benchmark':<60} {'us':>10} {'/openssl':>9} {'/floor':>8} {'/no-rev':>8}")
order = open(sys.argv[1]).read().split()
for name in order:
    if threaded.match(name):
        continue
    if name in skipped:
        print(f"{name:<60} {'skipped: ' + skipped[name]}")
        continue
    if name not in figures:
        continue
    value = figures[name]
    parts = name.split("/")
    ratios = ["", "", ""]
    mark = ""
    if len(parts) == 3:
        openssl, floor = reference(parts[1], "openssl"), reference(parts[1], "floor")
        if openssl and parts[2] not in ("openssl", "floor"):
            ratios[0] = f"{value / openssl:.2f}"
        if floor and parts[2] != "floor":
            ratios[1] = f"{value / floor:.2f}"
            if not parts[2].startswith(("openssl", "floor")) and value > 2 * floor:
                mark = "  > 2x floor"
        unrevoked = reference(parts[1].split("+")[0], parts[2]) if "+" in parts[1] else None
        if unrevoked:
            ratios[2] = f"{value / unrevoked:.2f}"
    print(f"{name:<60} {value:>10.1f} {ratios[0]:>9} {ratios[1]:>8} {ratios[2]:>8}{mark}")

rows = {}
for name in order:
    match = threaded.match(name)
    if match:
        rows.setdefault(match.group(1), []).append((int(match.group(2)), name))
if rows:
    counts = sorted({n for row in rows.values() for n, _ in row})
    most = counts[-1]
    print()
    print(f"Threads: validations per second, all threads together; scaling at {most} threads; "
          f"CPU us per validation")
    header = "".join(f"{str(n) + ' thr':>10}" for n in counts)
    print(f"{'chain/engine':<36}{header} {'scaling':>9} {'cpu@1':>8} {'cpu@' + str(most):>8}")
    for row, runs in rows.items():
        by_count = dict(runs)
        if any(name in skipped for _, name in runs):
            print(f"{row:<36} skipped: {skipped[next(name for _, name in runs if name in skipped)]}")
            continue
        cells = "".join(f"{rates.get(by_count.get(n), 0):>10.0f}" for n in counts)
        one, full = rates.get(by_count.get(1)), rates.get(by_count.get(most))
        scaling = f"{full / one:.2f}x" if one and full else ""
        used = [cpu.get(by_count.get(n)) for n in (1, most)]
        print(f"{row:<36}{cells} {scaling:>9} " + " ".join(f"{u:>8.1f}" if u else f"{'':>8}" for u in used))
PYTHON

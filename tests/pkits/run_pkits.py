#!/usr/bin/env python3
"""Runs the NIST PKITS cases with the default initial settings through
nuvhost, as a user would, and compares each verdict with the expected one.
Each case's CRLs make one CRL store, and revocation must be determined
(--require-revocation): a case validates when nuvhost exits 0.

One line per case, then a summary by section. Exits non-zero on any mismatch
that the table of known deviations beside this script does not list, and on a
listed deviation that no longer deviates (so the table stays honest).
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_POLICY = ["anyPolicy"]


def default_settings(case):
    return (case.get("initial_policy_set") == DEFAULT_POLICY and not case.get("initial_explicit_policy")
            and not case.get("initial_policy_mapping_inhibit") and not case.get("initial_inhibit_any_policy"))


def load_deviations(path):
    """Lines of 'id mode reason'; mode is chain, build or both."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            case_id, mode, reason = line.split(None, 2)
            for m in (("chain", "build") if mode == "both" else (mode,)):
                table[(case_id, m)] = reason
    return table


def command(nuvhost, pkits, case, mode, validator, crl_store):
    certs = [os.path.join(pkits, "certs", name + ".crt") for name in case["certs"]]
    args = [nuvhost, "verify", "--" + validator, "--allow-noncritical-bc", "--require-revocation",
            "--time", case["validation_time"], "--trust", certs[0], "--crls", crl_store]
    if mode == "chain":
        args += ["--chain"] + certs
    else:
        for intermediate in certs[1:-1]:
            args += ["--certs", intermediate]
        args.append(certs[-1])
    return args


def crl_store(pkits, case, folder):
    """A folder holding links to the case's CRLs: one store of them all."""
    for crl in case["crls"]:
        os.symlink(os.path.join(pkits, "crls", crl + ".crl"), os.path.join(folder, crl + ".crl"))
    return folder


def run_case(nuvhost, pkits, case, mode, validator):
    """(validated, text): validated is None when nuvhost printed no status."""
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(command(nuvhost, pkits, case, mode, validator, crl_store(pkits, case, folder)),
                                capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
    match = re.search(r"^status (-?\d+): (.*)$", result.stdout, re.MULTILINE)
    if not match:
        return None, "no status line (exit %d): %s" % (result.returncode, (result.stderr or result.stdout).strip())
    text = "status %s: %s" % (match.group(1), match.group(2))
    if "revocation undetermined: " in result.stdout:
        text += " (revocation undetermined)"
    return result.returncode == 0, text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nuvhost", required=True)
    parser.add_argument("--pkits", required=True)
    parser.add_argument("--mode", choices=["chain", "build"], default="chain")
    parser.add_argument("--validator", choices=["pkix", "x509"], default="pkix")
    parser.add_argument("--deviations", default=os.path.join(HERE, "deviations.txt"))
    options = parser.parse_args()

    cases_file = os.path.join(options.pkits, "testcases.json")
    if not os.path.isfile(cases_file):
        print("SKIPPED: no PKITS data at %s" % options.pkits)
        return 0
    with open(cases_file, encoding="utf-8") as f:
        cases = [c for c in json.load(f)["testcases"] if default_settings(c)]
    deviations = load_deviations(options.deviations)

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        outcomes = list(pool.map(lambda c: run_case(options.nuvhost, options.pkits, c, options.mode,
                                                    options.validator), cases))

    by_section = collections.defaultdict(lambda: collections.Counter())
    failures = []
    for case, (validated, text) in zip(cases, outcomes):
        section = ".".join(case["id"].split(".")[:2])
        expected = "valid" if case["should_validate"] else "invalid"
        agrees = validated is not None and validated == case["should_validate"]
        deviation = deviations.get((case["id"], options.mode))
        if agrees and deviation is None:
            verdict = "ok"
        elif agrees:
            verdict = "FIXED (remove from deviations)"
            failures.append(case["id"])
        elif deviation is not None:
            verdict = "deviation: " + deviation
        else:
            verdict = "MISMATCH"
            failures.append(case["id"])
        by_section[section]["ok" if verdict == "ok" else "deviation" if verdict.startswith("deviation") else
                            "failed"] += 1
        print("%-8s expected %-7s %s  [%s]" % (case["id"], expected, text, verdict))

    print()
    print("PKITS %s mode, %s validator: summary by section" % (options.mode, options.validator))
    totals = collections.Counter()
    for section in sorted(by_section, key=lambda s: [int(p) for p in s.split(".")]):
        counts = by_section[section]
        totals.update(counts)
        print("  %-6s ok %3d  deviation %3d  failed %3d" % (section, counts["ok"], counts["deviation"],
                                                             counts["failed"]))
    print("  total  ok %3d  deviation %3d  failed %3d  (of %d cases)" % (totals["ok"], totals["deviation"],
                                                                         totals["failed"], len(cases)))
    if failures:
        print("unexpected results: " + " ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

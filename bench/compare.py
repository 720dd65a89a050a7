#!/usr/bin/env python3
"""Runs benchmarks one per process, three times each, and prints a table of
ours against the peer: min and median time of the runs, the ratio
peer / ours (above 1.0: ours is faster) and the peak resident size of each
benchmark's process.

  bench/compare.py build-rel/bench/index_bench [--runs 3] [--filter REGEX]

Benchmarks named *_Xbase are paired with the *_Sqlite one of the same name
(and arguments); others are listed alone.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys


def bare(name):
    """The name without its fixed iteration count."""
    return re.sub(r"/iterations:\d+", "", name)


def names(binary, pattern):
    out = subprocess.run([binary, "--benchmark_list_tests", "--benchmark_filter=" + pattern],
                         check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def run_once(binary, name):
    """(seconds, counters, peak MB) of one benchmark in a process of its own."""
    proc = subprocess.Popen([binary, "--benchmark_filter=^" + re.escape(name) + "$",
                             "--benchmark_format=json"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    text = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        raise RuntimeError(name + " failed")
    data = json.loads(text)
    row = data["benchmarks"][0]
    if row.get("error_occurred"):
        raise RuntimeError(name + ": " + row.get("error_message", "error"))
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "time_unit", "family_index",
            "per_family_instance_index", "items_per_second"}
    counters = {k: v for k, v in row.items() if k not in skip and isinstance(v, (int, float))}
    return (row["real_time"] * scale, row["cpu_time"] * scale), counters, usage.ru_maxrss / 1024.0


def measure(binary, name, runs):
    results = [run_once(binary, name) for _ in range(runs)]
    times = [r[0][0] for r in results]
    cpu = [r[0][1] for r in results]
    return {"min": min(times), "median": statistics.median(times), "cpu": statistics.median(cpu),
            "peak": max(r[2] for r in results), "counters": results[-1][1]}


def fmt(seconds):
    return "%.3f s" % seconds if seconds >= 1 else "%.1f ms" % (seconds * 1e3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--filter", default=".")
    args = ap.parse_args()
    found = names(args.binary, args.filter)
    done = {}
    for name in found:
        done[name] = measure(args.binary, name, args.runs)
        print("# measured", name, file=sys.stderr, flush=True)
    # Wall times, and the median processor time too: on a machine busy with
    # other work the wall time includes waiting for a processor.
    print("| benchmark | ours min | ours median | peer min | peer median | ratio (median) "
          "| ours / peer cpu median | ratio (cpu) | peak MB ours / peer |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name in found:
        if "_Sqlite" in name:
            continue
        ours = done[name]
        target = bare(name).replace("_Xbase", "_Sqlite")
        # A peer run in several ways (arguments after a slash) gets a row each.
        peers = [n for n in found if "_Xbase" in name and
                 (bare(n) == target or bare(n).startswith(target + "/"))]
        for peer_name in peers:
            peer = done[peer_name]
            print("| %s | %s | %s | %s | %s | %.2f | %s / %s | %.2f | %.0f / %.0f |" % (
                peer_name.replace("_Sqlite", ""), fmt(ours["min"]), fmt(ours["median"]),
                fmt(peer["min"]), fmt(peer["median"]), peer["median"] / ours["median"],
                fmt(ours["cpu"]), fmt(peer["cpu"]), peer["cpu"] / ours["cpu"],
                ours["peak"], peer["peak"]))
        if not peers:
            extra = " ".join("%s=%.3g" % kv for kv in ours["counters"].items())
            print("| %s | %s | %s | | | | %s | | %.0f | %s" % (
                name, fmt(ours["min"]), fmt(ours["median"]), fmt(ours["cpu"]), ours["peak"], extra))
    paired = set()
    for name in found:
        if "_Xbase" in name:
            target = bare(name).replace("_Xbase", "_Sqlite")
            paired.update(n for n in found
                          if bare(n) == target or bare(n).startswith(target + "/"))
    for name in found:
        if "_Sqlite" in name and name not in paired:
            peer = done[name]
            print("| %s | | | %s | %s | | %s | | %.0f |" % (
                name, fmt(peer["min"]), fmt(peer["median"]), fmt(peer["cpu"]), peer["peak"]))


if __name__ == "__main__":
    main()

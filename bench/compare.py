#!/usr/bin/env python3
"""Runs benchmarks one per process, three times each, and prints a table of
ours against the peer: min and median time of the runs, the ratio
peer / ours (above 1.0: ours is faster) and the peak resident size of each
benchmark's process.

  bench/compare.py build-rel/bench/index_bench [--runs 3] [--filter REGEX]

Each benchmark of ours is paired with its named peer (see PEERS: the same
name with the peer's suffix, or a peer named outright) run with the same
arguments; linked arguments (the journal's mode and SQLite's sync) must agree
as LINKED_ARGS says; other arguments only one side has give a row for each
combination. Benchmarks without a peer are listed
alone.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys


# Our suffix -> the peers' suffixes.
PEER_SUFFIXES = {
    "_Xbase": ["_Sqlite"],
    "_ReportPack": ["_PlainQPainter"],
    "_Libzip": ["_ZipR"],
    "_DataSetModel": ["_SqliteCursor", "_QSqlQueryModel"],
    "_Window": ["_Sqlite", "_SqliteQPainter"],
}
# Arguments the two sides name differently but must agree on: (ours, peer,
# {our value: the peer's value}). A journal with fdatasync runs against
# SQLite's full sync, the others against sync off.
LINKED_ARGS = [("mode", "sync", {"0": "0", "1": "0", "2": "2"})]
# Ours -> peers, where the names do not follow the suffixes.
PEER_NAMES = {
    "BM_ScopeGridScroll": ["BM_SqliteCursor"],
}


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


def split(name):
    """(function, {argument: value}, [plain arguments]) of a benchmark name."""
    parts = bare(name).split("/")
    named = dict(p.split(":", 1) for p in parts[1:] if ":" in p)
    plain = [p for p in parts[1:] if ":" not in p]
    return parts[0], named, plain


def peer_functions(function):
    for ours, peers in PEER_NAMES.items():
        if function == ours:
            return peers
    for ours, peers in PEER_SUFFIXES.items():
        if function.endswith(ours):
            stem = function[: -len(ours)]
            return [stem + p for p in peers]
    return []


def peers_of(name, found):
    """Peer runs of one of ours: same arguments where both sides name them."""
    function, named, plain = split(name)
    wanted = peer_functions(function)
    out = []
    for n in found:
        f, other, other_plain = split(n)
        if f not in wanted or other_plain != plain:
            continue
        if not all(other[k] == v for k, v in named.items() if k in other):
            continue
        if all(other[theirs] == values.get(named[mine], other[theirs])
               for mine, theirs, values in LINKED_ARGS if mine in named and theirs in other):
            out.append(n)
    return out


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
    peer_runs = {n: peers_of(n, found) for n in found}
    paired = {p for peers in peer_runs.values() for p in peers}
    for name in found:
        if name in paired:
            continue
        ours = done[name]
        # A peer run in several ways (arguments only it has) gets a row each.
        for peer_name in peer_runs[name]:
            peer = done[peer_name]
            print("| %s vs %s | %s | %s | %s | %s | %.2f | %s / %s | %.2f | %.0f / %.0f |" % (
                name, peer_name, fmt(ours["min"]), fmt(ours["median"]),
                fmt(peer["min"]), fmt(peer["median"]), peer["median"] / ours["median"],
                fmt(ours["cpu"]), fmt(peer["cpu"]), peer["cpu"] / ours["cpu"],
                ours["peak"], peer["peak"]))
        if not peer_runs[name]:
            extra = " ".join("%s=%.3g" % kv for kv in ours["counters"].items())
            print("| %s | %s | %s | | | | %s | | %.0f | %s" % (
                name, fmt(ours["min"]), fmt(ours["median"]), fmt(ours["cpu"]), ours["peak"], extra))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The real-frame part of scripts/bench: the replays of the demo scenes'
traces (lines of `r3dtrace bench --summary`, each after its scene and
size), the grids of bench_renderer's run with Mesa's default threads, and
the clear against a plain streaming write (bench_clear). Writes the tables
to OUT and prints them, then one line per comparison, `ratio NAME VALUE`
(above 1: ours leads).

Usage: real_frames_report.py --markdown OUT --replays FILE --grids render-threads.json
       --clear clear.json --threads-note TEXT
"""
import argparse
import sys

from report import load


def read_replays(path):
    """Lines `SCENE WxH summary key=value ...` -> [(scene, size, {key: value})]."""
    rows = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) < 3 or words[2] != "summary":
                continue
            values = dict(word.split("=", 1) for word in words[3:])
            rows.append((words[0], words[1], values))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--replays", required=True)
    parser.add_argument("--grids", required=True)
    parser.add_argument("--clear", required=True)
    parser.add_argument("--threads-note", default="")
    args = parser.parse_args()

    out, ratios = [], []
    out.append("### Replays of the demo scenes' traces (median frame, ms)\n")
    if args.threads_note:
        out.append(args.threads_note + "\n")
    out.append("| scene | frame | frames | ours 1 thread | ours threads | Mesa 1 thread | Mesa threads "
               "| threaded: Mesa / ours | one thread: Mesa / ours | ours 1 thread / threads | agreement mean (least) |")
    out.append("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    for scene, size, v in read_replays(args.replays):
        ours1, ours, mesa1, mesa = (float(v[k]) for k in ("ours-1t-ms", "ours-ms", "mesa-1t-ms", "mesa-ms"))
        threaded, one, scaling = mesa / ours, mesa1 / ours1, ours1 / ours
        out.append(f"| {scene} | {size} | {v['frames']} | {ours1:.2f} | {ours:.2f} | {mesa1:.2f} | {mesa:.2f} "
                   f"| {threaded:.2f} | {one:.2f} | {scaling:.2f} "
                   f"| {float(v['agreement-mean']):.3f} % ({float(v['agreement-least']):.3f} %) |")
        ratios.append((f"replay-{scene}-{size}-threaded", threaded))
        ratios.append((f"replay-{scene}-{size}-one-thread", one))
        if size == "3840x2160":
            ratios.append((f"scaling-{scene}-{size}", scaling))

    ctx, gt, gc = load(args.grids)
    out.append("\n### Grids of Gouraud triangles against Mesa with its default threads (ms per frame)\n")
    out.append(f"Ours: {ctx.get('ours_threads', '?')}; Mesa: {ctx.get('mesa_renderer', '?')}, "
               f"LP_NUM_THREADS={ctx.get('LP_NUM_THREADS', '?')}.\n")
    out.append("| grid | value | triangles | ours | Mesa | Mesa / ours | covered px ours / Mesa |")
    out.append("|---|---|---:|---:|---:|---:|---|")
    for name in gt:
        group, case = name.split("/", 1)
        if not group.startswith("grid."):
            continue
        axis = group.removeprefix("grid.")
        workload, value = case.split(".", 1)
        c = gc[name]
        ratio = c["mesa_ms"] / c["ours_ms"]
        out.append(f"| {axis} | {value} | {int(c['primitives'])} | {c['ours_ms']:.2f} | {c['mesa_ms']:.2f} "
                   f"| {ratio:.2f} | {int(c['covered_ours'])} / {int(c['covered_mesa'])} |")
        ratios.append((f"grid-{workload}-{axis}-{value}-threaded", ratio))

    ctx, ct, cc = load(args.clear)
    out.append("\n### Clear of colour and depth against a plain streaming write of the same bytes (ms)\n")
    out.append(f"R3D_THREADS: {ctx.get('R3D_THREADS', '?')} for the default side; the threaded side "
               "has a thread per core.\n")
    out.append("| frame | MB | ours (default threads) | ours (thread per core) | streaming write | write / ours default "
               "| write / ours threads |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    for name in ct:
        group, size = name.split("/", 1)
        if group != "clear":
            continue
        c, t = cc[name], cc.get(f"clear.threads/{size}")
        default = c["floor_ms"] / c["ours_ms"]
        threads = t["floor_ms"] / t["ours_ms"] if t else float("nan")
        out.append(f"| {size} | {c['MB']:.1f} | {c['ours_ms']:.3f} | {t['ours_ms'] if t else float('nan'):.3f} "
                   f"| {c['floor_ms']:.3f} | {default:.2f} | {threads:.2f} |")
        if size == "3840x2160":
            ratios.append((f"clear-{size}", default))

    with open(args.markdown, "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))
    print()
    for name, value in ratios:
        print(f"ratio {name} {value:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

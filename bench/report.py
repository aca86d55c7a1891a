#!/usr/bin/env python3
"""Turns the benchmark programs' JSON files into the tables of
docs/performance.md and the closing lines `ratio NAME VALUE`, VALUE being
how many times faster ours is (above 1: we lead).

Usage: report.py --markdown OUT driver.json fonts.json render-one.json render-threads.json
Each figure is the best over the repetitions of one process run; within a
repetition the sides of a comparison take turns in the same loop.
"""
import argparse
import json
import sys


def load(path):
    with open(path) as f:
        data = json.load(f)
    times, counters = {}, {}
    # Repetitions run interleaved at random: put them back in the order the
    # programs registered them.
    for b in sorted(data["benchmarks"], key=lambda b: (b.get("family_index", 0),
                                                       b.get("per_family_instance_index", 0))):
        name = b.get("run_name", b["name"])
        name = name.removesuffix("/real_time").removesuffix("/manual_time")
        aggregate = b.get("aggregate_name", "")
        if aggregate not in ("", "min"):
            continue
        if b.get("error_occurred"):
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        seconds = b["real_time"] * scale
        if name not in times or aggregate == "min":
            times[name] = seconds
            counters[name] = {k: v for k, v in b.items() if isinstance(v, (int, float))}
    return data.get("context", {}), times, counters


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown processor"


def split(name):
    parts = name.split("/")
    return parts[0], parts[1], parts[2] if len(parts) > 2 else ""


def cases(times, group):
    seen = []
    for name in times:
        g, c, _ = split(name)
        if g == group and c not in seen:
            seen.append(c)
    return seen


def ms(seconds):
    return f"{seconds * 1e3:.2f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--markdown", required=True)
    parser.add_argument("driver")
    parser.add_argument("fonts")
    parser.add_argument("render_one")
    parser.add_argument("render_threads")
    args = parser.parse_args()

    out, ratios = [], []
    context, dt, dc = load(args.driver)
    out.append(f"Machine: {cpu_model()}, {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
               f"load average {', '.join(f'{x:.1f}' for x in context.get('load_avg', []))}; "
               f"run {context.get('date', '?')}.\n")

    # 1. Driver overhead.
    out.append("### Driver overhead per call (null rendering library)\n")
    out.append("| routine | driver ns | floor ns | floor / driver | goal >= 0.87 | calls | allocations |")
    out.append("|---|---:|---:|---:|---|---:|---:|")
    total_allocations = 0
    for case in cases(dt, "overhead"):
        c = dc[f"overhead/{case}"]
        d, f = c["driver_ns"], c["floor_ns"]
        allocations = int(c.get("allocations", 0))
        total_allocations += allocations
        ratio = f / d
        out.append(f"| {case} | {d:.1f} | {f:.1f} | {ratio:.2f} | {'met' if ratio >= 1 / 1.15 - 0.005 else 'not met'} "
                   f"| {int(c.get('calls', 0))} | {allocations} |")
        ratios.append((f"overhead.{case}", ratio))
    out.append(f"\nAllocations on all drawing paths (1000 calls of each routine, after warm-up): {total_allocations}.\n")

    out.append("### Polygon routines against the floor that copies the vertices (ns per call)\n")
    out.append("The same calls, the floor now copying the host's vertices into its array every call "
               "(the copy every polygon routine must make; colour words and state operations still built beforehand).\n")
    out.append("| routine | driver ns | floor + copy ns | (floor + copy) / driver |")
    out.append("|---|---:|---:|---:|")
    for case in cases(dt, "copyfloor"):
        c = dc[f"copyfloor/{case}"]
        d, f = c["driver_ns"], c["floor_ns"]
        out.append(f"| {case} | {d:.1f} | {f:.1f} | {f / d:.2f} |")
        ratios.append((f"copyfloor.{case}", f / d))
    out.append("")

    out.append("### Growth: vertex count (ns per call)\n")
    routines = []
    for case in cases(dt, "scale.vertices"):
        routine = case.rsplit(".v", 1)[0]
        if routine not in routines:
            routines.append(routine)
    out.append("| vertices | " + " | ".join(f"{r} driver | {r} floor" for r in routines) + " |")
    out.append("|---:|" + "---:|" * (2 * len(routines)))
    for n in range(3, 17):
        row = [str(n)]
        for r in routines:
            c = dc.get(f"scale.vertices/{r}.v{n}")
            row += [f"{c['driver_ns']:.1f}", f"{c['floor_ns']:.1f}"] if c else ["", ""]
        out.append("| " + " | ".join(row) + " |")
    out.append("\n### Growth: DrawString length (ns per call)\n")
    out.append("| characters | driver ns | floor ns | floor / driver |")
    out.append("|---:|---:|---:|---:|")
    for case in cases(dt, "scale.string"):
        c = dc[f"scale.string/{case}"]
        out.append(f"| {case[1:]} | {c['driver_ns']:.1f} | {c['floor_ns']:.1f} | {c['floor_ns'] / c['driver_ns']:.2f} |")

    # 3. Fonts.
    _, ft, fc = load(args.fonts)
    out.append("\n### Font loading (file to glyphs, microseconds)\n")
    out.append("| font | ours | FreeType | plain read (floor) | FreeType / ours | floor / ours | codes rendered by FreeType |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    for case in cases(ft, "fonts"):
        c = fc[f"fonts/{case}"]
        o, f, r = c["ours_us"], c["freetype_us"], c["floor_us"]
        out.append(f"| {case} | {o:.1f} | {f:.1f} | {r:.1f} | {f / o:.2f} | {r / o:.3f} | {int(c['rendered'])} |")
        ratios.append((f"fonts.{case}.freetype", f / o))
        ratios.append((f"fonts.{case}.floor", r / o))
    out.append("\n### Growth: glyph count (microseconds)\n")
    out.append("| glyphs in the file | ours | FreeType | plain read | FreeType / ours |")
    out.append("|---:|---:|---:|---:|---:|")
    for case in cases(ft, "scale.glyphs"):
        c = fc[f"scale.glyphs/{case}"]
        o, f, r = c["ours_us"], c["freetype_us"], c["floor_us"]
        out.append(f"| {case[1:]} | {o:.1f} | {f:.1f} | {r:.1f} | {f / o:.2f} |")

    # 2. Renderer.
    for label, path in (("one thread", args.render_one), ("default threads", args.render_threads)):
        ctx, rt, rc = load(path)
        out.append(f"\n### Renderer throughput, 640 x 480, Mesa with LP_NUM_THREADS={ctx.get('LP_NUM_THREADS', '?')} "
                   f"({label}; {ctx.get('mesa_renderer', '?')}; our threads: {ctx.get('ours_threads', '1')})\n")
        out.append("| workload | ours ms | Mesa ms | ours prim/s | Mesa prim/s | ours Mpix/s | Mesa Mpix/s | ours / Mesa | covered px ours / Mesa |")
        out.append("|---|---:|---:|---:|---:|---:|---:|---:|---|")
        suffix = "one_thread" if label == "one thread" else "threads"
        for case in cases(rt, "render"):
            c = rc[f"render/{case}"]
            o, m = c["ours_ms"] / 1e3, c["mesa_ms"] / 1e3
            out.append(f"| {case} | {ms(o)} | {ms(m)} | {c['primitives'] / o:.3g} | {c['primitives'] / m:.3g} "
                       f"| {c['Mpixels'] / o:.0f} | {c['Mpixels'] / m:.0f} | {m / o:.2f} "
                       f"| {int(c['covered_ours'])} / {int(c['covered_mesa'])} |")
            ratios.append((f"render.{case}.{suffix}", m / o))
        out.append(f"\nGrowth with the frame ({label}, ms per frame):\n")
        out.append("| workload and frame | ours | Mesa | ours / Mesa |")
        out.append("|---|---:|---:|---:|")
        for case in cases(rt, "scale.frame"):
            c = rc[f"scale.frame/{case}"]
            out.append(f"| {case} | {c['ours_ms']:.2f} | {c['mesa_ms']:.2f} | {c['mesa_ms'] / c['ours_ms']:.2f} |")

    with open(args.markdown, "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))
    print()
    for name, value in ratios:
        print(f"ratio {name} {value:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

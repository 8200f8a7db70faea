#!/usr/bin/env python3
"""Prints the host's figures beside their references, measured side by side in one run.

Whole-process rows (start, peak memory, cold require) run every command once a round, pinned to one
core, for several rounds; they report each figure's median with its spread (min-max), and each ratio as
the median (and spread) of the ratios of runs taken in the same round. The LÖVE rows run Debian's
`love` with SDL's dummy drivers and OpenAL's null output, and are skipped when `love` is missing; the window rows
(bench/window_frame.py) draw one screen in a window on both sides under one Xvfb. In-process rows come
from the benchmark programs' JSON output. Only paired ratios count: single-core speed differs from core
to core on these machines.

The start rows run the demo from a shipping build (the release preset, console off) and from a
development build (the dev preset, console on) beside LÖVE's minimal game, on each of several cores
(--start-cores), since a ratio that holds on one core need not hold on another.

Usage: bench/compare.py [--build build/release] [--dev-build build/dev] [--runs N] [--core C]
                        [--start-cores C,C,...]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import window_frame

MODULES = 200


def module_text(i):
    """A module of about 2 KB: a table of small functions."""
    lines = ["local M = {}"]
    n = 0
    while sum(len(line) + 1 for line in lines) < 2000:
        lines.append(
            f"function M.f{n}(a, b) local t = {{}} for i = 1, a do t[i] = i * b + {i} end return t end")
        n += 1
    lines.append("return M")
    return "\n".join(lines) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def one_run(command, core, env=None):
    """(ms, peak RSS MiB) of one run of `command`, pinned to `core`."""
    pinned = ["taskset", "-c", str(core)] + command if shutil.which("taskset") else command
    start = time.perf_counter()
    proc = subprocess.Popen(pinned, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, **(env or {})))
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed with status {status}")
    return elapsed, usage.ru_maxrss / 1024


def interleaved_runs(commands, runs, core):
    """Runs every command once a round, for `runs` rounds after a round that warms the page cache, so
    that each round's figures are taken side by side on one core. {name: ([ms...], [MiB...])}."""
    results = {name: ([], []) for name in commands}
    for round_number in range(runs + 1):
        for name, (command, env) in commands.items():
            elapsed, rss = one_run(command, core, env)
            if round_number:
                results[name][0].append(elapsed)
                results[name][1].append(rss)
    return results


def spread(values):
    """(median, min, max)."""
    return statistics.median(values), min(values), max(values)


def paired(ours, theirs):
    """(median, min, max) of the ratios of runs taken in the same round."""
    return spread([a / b for a, b in zip(ours, theirs)])


def ratio_text(r, name):
    return f"{r[0]:.2f}× {name} ({r[1]:.2f}–{r[2]:.2f})"


def bench_json(program, benchmark_filter, core=None):
    """The benchmarks of `program` matching the filter, by name, from its JSON output file."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, "--benchmark_min_time=0.3", f"--benchmark_filter={benchmark_filter}",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if core is not None and shutil.which("taskset"):
            command = ["taskset", "-c", str(core)] + command
        subprocess.run(command, capture_output=True, check=True)
        runs = json.load(out)["benchmarks"]
    return {b["name"]: b for b in runs if b.get("run_type") == "iteration"}


def bench_repeated(program, benchmark_filter, repetitions, cores=None):
    """{name: [real time of each repetition]} of the benchmarks of `program` matching the filter, their
    repetitions interleaved at random, so that a slow spell of the machine does not fall on one side;
    pinned to `cores` (a taskset list) when given."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, "--benchmark_min_time=0.3", f"--benchmark_filter={benchmark_filter}",
                   f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if cores and shutil.which("taskset"):
            command = ["taskset", "-c", cores] + command
        subprocess.run(command, capture_output=True, check=True)
        runs = json.load(out)["benchmarks"]
    times = {}
    for b in runs:
        if b.get("run_type") == "iteration":
            times.setdefault(b["name"], []).append(b["real_time"])
    return times


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, ours, reference, ratio, goal, met):
        self.rows.append((figure, ours, reference, ratio, goal, "yes" if met else ("no" if met is not None else "—")))

    def print(self):
        header = ("Figure", "Ours", "Reference", "Ratio (ours/theirs)", "Goal", "Met")
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def ms(median, low, high):
    return f"{median:.1f} ms ({low:.1f}–{high:.1f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--core", type=int, default=1)
    parser.add_argument("--dev-build", default="build/dev",
                        help="a development build (the dev preset) for its start row; skipped when missing")
    parser.add_argument("--start-cores", default=None,
                        help="cores to pair the start runs on (default: --core and two more across the machine)")
    parser.add_argument("--window-runs", type=int, default=5,
                        help="rounds of the window rows against LÖVE (each run draws 230 frames)")
    args = parser.parse_args()
    allowed = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else [args.core]
    if args.start_cores:
        start_cores = [int(c) for c in args.start_cores.split(",")]
    else:
        start_cores = sorted({args.core, allowed[len(allowed) // 2], allowed[-1]})
    dev_kestrune = os.path.join(args.dev_build, "app", "kestrune")
    if not os.path.exists(dev_kestrune):
        dev_kestrune = None

    kestrune = os.path.join(args.build, "app", "kestrune")
    bench = os.path.join(args.build, "bench")
    raw = os.path.join(bench, "raw_luajit_require")
    for program in (kestrune, raw):
        if not os.path.exists(program):
            sys.exit(f"compare: {program} is missing; build the release preset first (make bench)")
    love = shutil.which("love")
    love_env = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null"}
    table = Table()

    with tempfile.TemporaryDirectory(prefix="kestrune-compare-") as tmp:
        data_env = {"XDG_DATA_HOME": os.path.join(tmp, "data"), "XDG_CACHE_HOME": os.path.join(tmp, "cache")}
        # The demo, and a game that requires 200 modules of 2 KB, packed as source and as bytecode.
        demo = os.path.join(tmp, "demo")
        subprocess.run([kestrune, "pack", "samples/demo", demo], check=True, capture_output=True)
        source = os.path.join(tmp, "require-src")
        root = os.path.join(source, "Assets/MainGame/Scripts/Lua")
        # The binding layer's runtime script and the groups that start-up opens, as in the demo.
        runtime_root = "Assets/LuaBind/Lua"
        os.makedirs(os.path.join(source, runtime_root))
        shutil.copy("platform/luabind/lua/LuaBind.lua", os.path.join(source, runtime_root))
        for folder in ("Assets/MainGame/RawResources/UIPanels", "Assets/MainGame/Sounds"):
            os.makedirs(os.path.join(source, folder))
        write(os.path.join(source, "content.json"), json.dumps({"groups": {
            "Lua": ["Assets/MainGame/Scripts/Lua", runtime_root],
            "UI": ["Assets/MainGame/RawResources/UIPanels"], "Sound": ["Assets/MainGame/Sounds"]}}))
        write(os.path.join(root, "Core/Common/Main.lua"),
              "local Main = {}\nfunction Main.start()\n  for i = 0, %d do require('Gen.M' .. i) end\n"
              "  Core.EngineUtil.Quit()\nend\nreturn Main\n" % (MODULES - 1))
        for i in range(MODULES):
            write(os.path.join(root, f"Gen/M{i}.lua"), module_text(i))
        packed = {}
        for kind, extra in (("source", []), ("bytecode", ["--bytecode"])):
            packed[kind] = os.path.join(tmp, "require-" + kind)
            subprocess.run([kestrune, "pack", source, packed[kind]] + extra, check=True, capture_output=True)
        # The same game requiring nothing: what a run costs before the first require.
        write(os.path.join(root, "Core/Common/Main.lua"),
              "local Main = {}\nfunction Main.start() Core.EngineUtil.Quit() end\nreturn Main\n")
        packed["empty"] = os.path.join(tmp, "require-empty")
        subprocess.run([kestrune, "pack", source, packed["empty"]], check=True, capture_output=True)

        run = [kestrune, "run", "--headless", "--fixed-dt", "0.016"]
        # The same modules as LuaJIT bytecode, for the raw reference of a --bytecode pack.
        raw_bytecode = os.path.join(tmp, "raw-bytecode")
        os.makedirs(os.path.join(raw_bytecode, "Gen"))
        subprocess.run([raw, root, str(MODULES), "--dump-to", raw_bytecode], check=True, capture_output=True)
        commands = {
            "raw": ([raw, root], None),
            "raw bytecode": ([raw, raw_bytecode], None),
            "raw empty": ([raw, root, "0"], None),
        }
        for kind, path in packed.items():
            commands[kind] = (run + ["--frames", "3", "--content", path], data_env)
        love_call = None
        if love:
            minimal = os.path.join(tmp, "love-minimal")
            write(os.path.join(minimal, "conf.lua"), "function love.conf(t) t.window = false end\n")
            write(os.path.join(minimal, "main.lua"), "function love.load() love.event.quit() end\n")
            modules = os.path.join(tmp, "love-require")
            shutil.copytree(os.path.join(root, "Gen"), os.path.join(modules, "Gen"))
            write(os.path.join(modules, "conf.lua"), "function love.conf(t) t.window = false end\n")
            write(os.path.join(modules, "main.lua"),
                  "function love.load() for i = 0, %d do require('Gen.M' .. i) end love.event.quit() end\n"
                  % (MODULES - 1))
            commands["love require"] = ([love, modules], love_env)
            calls = os.path.join(tmp, "love-call")
            write(os.path.join(calls, "conf.lua"), "function love.conf(t) t.window = false end\n")
            write(os.path.join(calls, "main.lua"), """function love.load()
  local d, n, x = love.data.newByteData(16), 2e7, 0
  local t0 = love.timer.getTime()
  for i = 1, n do x = x + d:getSize() end
  print(string.format("%.3f", (love.timer.getTime() - t0) * 1e9 / n))
  love.event.quit()
end
""")
            samples = []
            for _ in range(5):
                out = subprocess.run(["taskset", "-c", str(args.core), love, calls], capture_output=True,
                                     text=True, env=dict(os.environ, **love_env), check=True).stdout
                samples.append(float(out.strip().splitlines()[-1]))
            love_call = statistics.median(samples)
        runs = interleaved_runs(commands, args.runs, args.core)
        # The start runs: each build and LÖVE side by side, on each core in turn.
        start_commands = {"shipping": ([kestrune] + run[1:] + ["--frames", "1", "--content", demo], data_env)}
        if dev_kestrune:
            start_commands["development"] = ([dev_kestrune] + run[1:] + ["--frames", "1", "--content", demo],
                                             data_env)
        if love:
            start_commands["love"] = ([love, minimal], love_env)
        start_runs = {core: interleaved_runs(start_commands, args.runs, core) for core in start_cores}

    times = {name: r[0] for name, r in runs.items()}
    skipped = "love not installed: skipped"
    builds = (("shipping", "shipping build (release preset, console off)", 0.35),
              ("development", "development build (dev preset, console on)", 0.6))
    first = start_runs[start_cores[0]]
    for name, label, goal in builds:
        figure = f"Start → main module's start → quit (demo, headless), {label}"
        goal_text = f"≤ {goal}× LÖVE on every core"
        if name not in first:
            table.add(figure, f"{args.dev_build} missing: skipped", "—", "—", goal_text, None)
            continue
        ours = "; ".join(f"core {core} " + ms(*spread(r[name][0])) for core, r in start_runs.items())
        if not love:
            table.add(figure, ours, skipped, "—", goal_text, None)
            continue
        reference = "LÖVE minimal game " + "; ".join(
            f"core {core} " + ms(*spread(r["love"][0])) for core, r in start_runs.items())
        ratios = {core: paired(r[name][0], r["love"][0]) for core, r in start_runs.items()}
        table.add(figure, ours, reference,
                  "; ".join(f"core {core} " + ratio_text(ratio, "LÖVE") for core, ratio in ratios.items()),
                  goal_text, all(ratio[0] <= goal for ratio in ratios.values()))
    shipping_rss = statistics.median(first["shipping"][1])
    if love:
        love_rss = statistics.median(first["love"][1])
        ratio = shipping_rss / love_rss
        table.add("Peak RSS of the shipping start run", f"{shipping_rss:.1f} MiB", f"LÖVE {love_rss:.1f} MiB",
                  f"{ratio:.2f}×", "≤ 0.7× LÖVE", ratio <= 0.7)
    else:
        table.add("Peak RSS of the shipping start run", f"{shipping_rss:.1f} MiB", skipped, "—", "≤ 0.7× LÖVE", None)
    # Source has its own goal; bytecode keeps the earlier one.
    raw_goal = {"source": 1.1, "bytecode": 1.3}
    for kind in ("source", "bytecode"):
        raw_kind = "raw" if kind == "source" else "raw bytecode"
        vs_raw = paired(times[kind], times[raw_kind])
        reference = f"raw LuaJIT loading {kind} from memory " + ms(*spread(times[raw_kind]))
        ratios = ratio_text(vs_raw, "raw")
        met = vs_raw[0] <= raw_goal[kind]
        if love:
            vs_love = paired(times[kind], times["love require"])
            reference += "; LÖVE " + ms(*spread(times["love require"]))
            ratios += ", " + ratio_text(vs_love, "LÖVE")
            met = met and vs_love[0] <= 0.75
        table.add(f"Require 200 modules of 2 KB from bundles ({kind}), cold process", ms(*spread(times[kind])),
                  reference, ratios, f"≤ 0.75× LÖVE and ≤ {raw_goal[kind]}× raw", met)

    empty = statistics.median(times["empty"])
    for kind in ("source", "bytecode"):
        raw_kind = "raw" if kind == "source" else "raw bytecode"
        raw_cost = statistics.median(times[raw_kind]) - statistics.median(times["raw empty"])
        cost = statistics.median(times[kind]) - empty
        table.add(f"Require cost alone ({kind}): the cold run minus an empty game's run",
                  f"{cost:.1f} ms", f"raw LuaJIT loading {kind} from memory {raw_cost:.1f} ms",
                  f"{cost / raw_cost:.2f}× raw", f"≤ {raw_goal[kind]}× raw", cost / raw_cost <= raw_goal[kind])

    luabind = bench_json(os.path.join(bench, "bench_luabind"),
                         "BM_Method(Bound|Raw|Checked)(JitOff|InterpretedLoop)?$", args.core)
    per_call = {name: 1e9 / b["items_per_second"] for name, b in luabind.items()}
    bound, bare = per_call["BM_MethodBound"], per_call["BM_MethodRaw"]
    reference = f"bare lua_CFunction {bare:.1f} ns"
    ratios = f"{bound / bare:.2f}× bare"
    met = bound / bare <= 1.3
    if love_call:
        reference += f"; LÖVE ByteData:getSize {love_call:.1f} ns"
        ratios += f", {bound / love_call:.2f}× LÖVE"
        met = met and bound / love_call <= 0.7
    table.add("Bound instance method from Lua", f"{bound:.1f} ns", reference, ratios,
              "≤ 1.3× bare and ≤ 0.7× LÖVE", met)
    # The same call where the FFI fast path cannot help, each beside a bare lua_CFunction called the same way.
    for label, ours_name, bare_name in (
            ("from an interpreted loop", "BM_MethodBoundInterpretedLoop", "BM_MethodRawInterpretedLoop"),
            ("with the JIT off", "BM_MethodBoundJitOff", "BM_MethodRawJitOff"),
            ("without the FFI (checked function)", "BM_MethodChecked", "BM_MethodRaw")):
        ours_ns, bare_ns = per_call[ours_name], per_call[bare_name]
        table.add(f"Bound instance method {label}", f"{ours_ns:.1f} ns", f"bare lua_CFunction {bare_ns:.1f} ns",
                  f"{ours_ns / bare_ns:.2f}× bare", "—", None)

    ui_lua = bench_json(os.path.join(bench, "bench_ui_lua"), "Lua(WriteX|ReadX|ReadName)$", args.core)
    per_op = {name: 1e9 / b["items_per_second"] for name, b in ui_lua.items()}
    name_read = per_op["LuaReadName"]
    for label, name, goal in (("obj.x = v", "LuaWriteX", 60), ("obj.x read", "LuaReadX", 30)):
        table.add(f"UI geometry from Lua: {label} (compiled loop)", f"{per_op[name]:.1f} ns",
                  f"a node name read {name_read:.1f} ns", f"{per_op[name] / name_read:.2f}× a name read",
                  f"≤ {goal} ns", per_op[name] <= goal)

    uipkg = bench_json(os.path.join(bench, "bench_uipkg"), "(Static5000|Empty)_Frame", args.core)
    still, empty_frame = uipkg["Static5000_Frame"]["real_time"], uipkg["Empty_Frame"]["real_time"]
    table.add("Static frame, 5,000 objects, nothing drawn", f"{still:.0f} µs", f"a frame without UI {empty_frame:.0f} µs",
              f"{still / empty_frame:.2f}× no UI", "≤ 150 µs", still <= 150)

    burst = bench_json(os.path.join(bench, "bench_console_burst"), "Burst|MainThread", args.core)
    opened = burst["BurstConsoleOpen/iterations:1/real_time"]
    closed = burst["BurstConsoleClosed/iterations:1/real_time"]
    table.add("Longest frame, console open, 8 threads × 125,000 lines at 1.2 M/s",
              f"{opened['longest_frame_ms']:.1f} ms, {opened['drop_notices']:.0f} drop notices",
              f"console closed {closed['longest_frame_ms']:.1f} ms", "—", "≤ 20 ms, no line dropped",
              opened["longest_frame_ms"] <= 20 and opened["drop_notices"] == 0)
    page, shut = burst["MainThreadLogPageOpen"]["real_time"], burst["MainThreadConsoleClosed"]["real_time"]
    table.add("Main-thread logging with the log page open (throughput)", f"{1000 / page:.0f} k lines/s",
              f"console closed {1000 / shut:.0f} k lines/s", f"{shut / page:.2f}× closed", "≥ 0.8× closed",
              shut / page >= 0.8)

    # Eight producers and the consumer, each on a core of its own when the machine has them.
    cpus = os.cpu_count() or 1
    first = args.core if args.core + 9 <= cpus else 0
    core = bench_repeated(os.path.join(bench, "bench_core"), "/8/", 7,
                          f"{first}-{min(cpus, first + 9) - 1}")
    ours = core["BM_MainThreadCaller/8/real_time"]
    mutex = paired(core["BM_MutexDeque/8/real_time"], ours)
    vyukov = paired(core["BM_PreallocatedVyukov/8/real_time"], ours)
    table.add("MainThreadCaller, 8 producers (throughput), median of 7", f"{statistics.median(ours):.1f} ms per 80,000 tasks",
              f"mutex + deque {statistics.median(core['BM_MutexDeque/8/real_time']):.1f} ms; preallocated "
              f"Vyukov {statistics.median(core['BM_PreallocatedVyukov/8/real_time']):.1f} ms",
              ratio_text(mutex, "mutex") + ", " + ratio_text(vyukov, "Vyukov"), "≥ 3× mutex and ≥ 0.7× Vyukov",
              mutex[0] >= 3 and vyukov[0] >= 0.7)

    tcp = bench_json(os.path.join(bench, "bench_tcp"), "BM_ReceiveThroughput")
    receive = next(iter(tcp.values()))
    ratio = receive["ratio"]
    table.add("TCP receive, 64 MB over loopback (throughput)", f"{receive['TcpConnection_MBps']:.0f} MB/s",
              f"plain Asio read loop {receive['plainAsio_MBps']:.0f} MB/s", f"{ratio:.2f}× Asio", "≥ 1.2×",
              ratio >= 1.2)
    table.add("TCP receive, 64 MB, against an Asio loop that also drains what is readable",
              f"{receive['TcpConnection_MBps']:.0f} MB/s", f"draining Asio loop {receive['drainingAsio_MBps']:.0f} MB/s",
              f"{receive['ratio_draining']:.2f}× draining Asio", "—", None)

    gui = bench_json(os.path.join(bench, "bench_gui"), "Gui500_Layout(Unchanged|Full)", args.core)
    share = gui["Gui500_LayoutUnchanged"]["real_time"] / gui["Gui500_LayoutFull"]["real_time"]
    table.add("Layout pass with nothing changed", f"{share * 100:.1f}% of a full pass", "a full pass", "—",
              "< 3%", share < 0.03)

    # Under one Xvfb of their own, ours on args.core and the X server on the next core.
    window_frame.add_rows(table, kestrune, args.window_runs, args.core)

    table.print()


if __name__ == "__main__":
    main()

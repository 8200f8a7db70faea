#!/usr/bin/env python3
"""Window frame time against LÖVE: the same screen drawn by both, in one Xvfb, pinned to one core.

The screen is described once, by `screen_objects`: filled rectangles, images and text labels at places
drawn from a fixed seed, with a frame counter whose text changes every frame so that each frame is
really drawn (our renderer skips a frame identical to the one shown). From that one list this writes a
Kestrune game (a UI package whose component holds the objects, and a main module that shows it) and a
LÖVE game (a generated Lua table of the same objects, drawn by a `love.run` loop of its own).

Both run in a 1280 x 720 window without vsync and without pacing, drawn by Mesa's software GL (llvmpipe)
on both sides, pinned to the same cores (four by default: llvmpipe rasterises on threads of its own, as a
GPU would in parallel; `--cores 1` pins each run to one core), the X server on the core after them. Our
frame time is the "Frame" span of
the profiler's trace (`--profile`, frames after a warm-up), the LÖVE one the time between successive
frame starts taken with `love.timer.getTime` in its loop; each side's figure is the median frame of a
run. Runs alternate, ours then LÖVE's, for several rounds; a ratio is the median (and spread) of the
ratios of runs of the same round.

Usage: bench/window_frame.py [--build build/release] [--runs N] [--core C] [--cores N] [--counts 100,1000,5000]
"""

import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

WIDTH, HEIGHT = 1280, 720
WARM_UP, MEASURED = 30, 200
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
ICON = 32  # the image's side in pixels, drawn at that size


def screen_objects(count):
    """The screen: `count` objects (half filled rectangles, a quarter images, a quarter text labels),
    each a dict with kind, x, y, w, h, colour (r, g, b, a: 0-255) and, for labels, text and size."""
    seed = 12345

    def rand(n):
        nonlocal seed
        seed = (seed * 1103515245 + 12345) % 2147483648
        return seed * n // 2147483648

    objects = []
    for i in range(count):
        kind = ("rect", "rect", "image", "text")[i % 4]
        colour = (rand(256), rand(256), rand(256), 128 + rand(128))
        if kind == "rect":
            w, h = 20 + rand(100), 12 + rand(48)
            objects.append(dict(kind=kind, x=rand(WIDTH - w), y=rand(HEIGHT - h), w=w, h=h, colour=colour))
        elif kind == "image":
            objects.append(dict(kind=kind, x=rand(WIDTH - ICON), y=rand(HEIGHT - ICON), w=ICON, h=ICON,
                                colour=(255, 255, 255, 255)))
        else:
            size = (14, 16, 20)[rand(3)]
            w, h = 110, size + 10
            objects.append(dict(kind=kind, x=rand(WIDTH - w), y=rand(HEIGHT - h), w=w, h=h, colour=colour,
                                text=f"Item {i}", size=size))
    return objects


def counter_label():
    """The label whose text is the frame number, drawn last."""
    return dict(kind="text", x=8, y=8, w=200, h=30, colour=(255, 255, 255, 255), text="Frame 0", size=20)


def icon_png():
    """A 32 x 32 RGBA picture: a gradient disc on a transparent ground."""
    rows = []
    for y in range(ICON):
        row = bytearray([0])
        for x in range(ICON):
            dx, dy = x - ICON / 2 + 0.5, y - ICON / 2 + 0.5
            inside = dx * dx + dy * dy <= (ICON / 2 - 1) ** 2
            row += bytes((40 + x * 6, 90 + y * 4, 200, 255 if inside else 0))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", ICON, ICON, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows)))
            + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def hex_colour(c):
    return "#%02X%02X%02X%02X" % c


def write_kestrune_game(folder, objects):
    """A game source: the UI package "Bench" (component "Screen") and a main module that shows it full
    screen, turns pacing off and writes the frame number into the counter every frame."""
    children = []  # on the clear colour, black on both sides
    for i, o in enumerate(objects + [counter_label()]):
        child = {"name": f"o{i}", "x": o["x"], "y": o["y"], "width": o["w"], "height": o["h"]}
        if o["kind"] == "rect":
            child.update(type="graph", color=hex_colour(o["colour"]))
        elif o["kind"] == "image":
            child.update(type="image", image="icon.png")
        else:
            child.update(type="text", text=o["text"], fontSize=o["size"], color=hex_colour(o["colour"]))
        children.append(child)
    children[-1]["name"] = "counter"
    package = {"name": "Bench", "components": [{"name": "Screen", "width": WIDTH, "height": HEIGHT,
                                                "children": children}]}
    ui = os.path.join(folder, "Assets/MainGame/RawResources/UIPanels/Bench")
    write(os.path.join(ui, "package.json"), json.dumps(package))
    write(os.path.join(ui, "icon.png"), icon_png())
    os.makedirs(os.path.join(folder, "Assets/MainGame/Sounds"), exist_ok=True)
    write(os.path.join(folder, "content.json"), json.dumps({"groups": {
        "Lua": ["Assets/MainGame/Scripts/Lua"], "UI": ["Assets/MainGame/RawResources/UIPanels"],
        "Sound": ["Assets/MainGame/Sounds"]}}))
    write(os.path.join(folder, "Assets/MainGame/Scripts/Lua/Core/Common/Main.lua"), """local Main = {}
function Main.start()
  Engine.Application.targetFrameRate = 0
  UIPkg.UIConfig.SetDesignSize(%d, %d)
  local view = Core.UIPackage.UIPackageManager.Instance:CreateObject("Bench", "Screen")
  UIPkg.UIRoot.inst:AddChild(view)
  view:MakeFullScreen()
  local counter, frame = view:GetChild("counter"), 0
  UpdateBeat:Add(function()
    frame = frame + 1
    counter.text = "Frame " .. frame
  end)
end
return Main
""" % (WIDTH, HEIGHT))


def lua_value(v):
    if isinstance(v, str):
        return json.dumps(v)
    if isinstance(v, tuple):
        return "{" + ", ".join(f"{c / 255:.6g}" for c in v) + "}"
    return str(v)


def write_love_game(folder, objects, frames):
    """A LÖVE game drawing the same objects (screen.lua) each frame for `frames` frames, then printing
    each frame's duration in seconds, one a line."""
    lines = ["return {"]
    for o in objects + [counter_label()]:
        lines.append("  {" + ", ".join(f"{k} = {lua_value(v)}" for k, v in o.items()) + "},")
    lines.append("}")
    write(os.path.join(folder, "screen.lua"), "\n".join(lines) + "\n")
    write(os.path.join(folder, "icon.png"), icon_png())
    shutil.copy(FONT, os.path.join(folder, "font.ttf"))  # LÖVE opens files of its game only
    write(os.path.join(folder, "conf.lua"), """function love.conf(t)
  t.window.width, t.window.height, t.window.vsync = %d, %d, 0
  t.modules.audio, t.modules.sound, t.modules.joystick, t.modules.physics = false, false, false, false
end
""" % (WIDTH, HEIGHT))
    write(os.path.join(folder, "main.lua"), """local FRAMES = %d
-- An error ends the run (LÖVE's own handler would show it in the window until closed).
function love.errorhandler(message)
  io.stderr:write(debug.traceback(tostring(message), 2), "\\n")
  os.exit(1)
end
function love.run()
  local g = love.graphics
  local objects, fonts = require("screen"), {}
  local icon = g.newImage("icon.png")
  local iconW, iconH = icon:getDimensions()
  for _, o in ipairs(objects) do
    if o.size and not fonts[o.size] then fonts[o.size] = g.newFont("font.ttf", o.size) end
  end
  local counter = objects[#objects]
  local starts = {}
  return function()
    local frame = #starts + 1
    starts[frame] = love.timer.getTime()
    if frame > FRAMES then
      for i = 2, #starts do print(string.format("%%.9f", starts[i] - starts[i - 1])) end
      return 0
    end
    love.event.pump()
    for name in love.event.poll() do if name == "quit" then return 0 end end
    counter.text = "Frame " .. frame
    g.origin()
    g.clear(0, 0, 0, 1)
    for _, o in ipairs(objects) do
      local c = o.colour
      g.setColor(c[1], c[2], c[3], c[4])
      if o.kind == "rect" then
        g.rectangle("fill", o.x, o.y, o.w, o.h)
      elseif o.kind == "image" then
        g.draw(icon, o.x, o.y, 0, o.w / iconW, o.h / iconH)
      else
        g.setFont(fonts[o.size])
        g.print(o.text, o.x, o.y)
      end
    end
    g.present()
  end
end
""" % frames)


class Xvfb:
    """An X server of our own on a free display, for as long as the `with` lasts."""

    def __init__(self, core):
        self.core = core

    def __enter__(self):
        for display in range(97, 140):
            if os.path.exists(f"/tmp/.X{display}-lock") or os.path.exists(f"/tmp/.X11-unix/X{display}"):
                continue
            command = ["Xvfb", f":{display}", "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"]
            if shutil.which("taskset"):
                command = ["taskset", "-c", str(self.core)] + command
            self.proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                    self.display = f":{display}"
                    return self
                if self.proc.poll() is not None:
                    break
                time.sleep(0.05)
            self.proc.kill()
            self.proc.wait()
        raise RuntimeError("Xvfb did not start on any display from :97 to :139")

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def pinned(command, cores):
    """`command` on the cores of the taskset list `cores`."""
    return ["taskset", "-c", cores] + command if shutil.which("taskset") else command


def core_list(first, count):
    """The taskset list of `count` cores from `first` (fewer on a smaller machine), and the core after."""
    cpus = os.cpu_count() or 1
    first = min(first, max(0, cpus - 2))
    last = max(first, min(cpus - 2, first + count - 1))
    return (f"{first}-{last}" if last > first else str(first)), min(last + 1, cpus - 1)


def our_frames(kestrune, content, core, env, trace):
    """Frame durations (ms) of one windowed run, from the trace, and the draw calls of the last frame."""
    frames = WARM_UP + MEASURED
    subprocess.run(pinned([kestrune, "run", "--content", content, "--frames", str(frames), "--width",
                           str(WIDTH), "--height", str(HEIGHT), "--audio", "null", "--profile", trace,
                           "--profile-frames", f"{WARM_UP + 1}:{frames}"], core),
                   check=True, capture_output=True, env=env, timeout=120)
    with open(trace) as f:
        events = json.load(f)["traceEvents"]
    durations = [e["dur"] / 1000 for e in events if e.get("name") == "Frame" and e.get("ph") == "X"]
    calls = {}  # the last frame's: quads and fills drawn, and the SDL calls they took
    for e in events:
        if e.get("ph") == "C" and e.get("name") in ("Draw calls", "SDL draw calls"):
            calls["quads" if e["name"] == "Draw calls" else "sdl"] = e["args"]["value"]
    if len(durations) < MEASURED // 2:
        raise RuntimeError(f"the trace of {content} holds {len(durations)} frames, expected {MEASURED}")
    return durations, calls


def love_frames(love, game, core, env):
    out = subprocess.run(pinned([love, game], core), check=True, capture_output=True, text=True, env=env,
                         timeout=120).stdout
    values = [float(line) * 1000 for line in out.split() if line.strip()]
    return values[WARM_UP:]


def measure(kestrune, love, counts, runs, core, cores=4, log=print):
    """{count: {"ours": [run medians ms], "love": [...], "ratios": [...], "calls": {...}}}, each run on
    `cores` cores from `core`."""
    results = {}
    core, server = core_list(core, cores)
    with tempfile.TemporaryDirectory(prefix="kestrune-window-") as tmp, Xvfb(server) as x:
        env = dict(os.environ, DISPLAY=x.display, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
                   XDG_DATA_HOME=os.path.join(tmp, "data"), XDG_CACHE_HOME=os.path.join(tmp, "cache"))
        env.pop("SDL_VIDEODRIVER", None)
        for count in counts:
            objects = screen_objects(count)
            source, packed, game = (os.path.join(tmp, f"{kind}-{count}") for kind in ("source", "packed", "love"))
            write_kestrune_game(source, objects)
            subprocess.run([kestrune, "pack", source, packed], check=True, capture_output=True, env=env)
            write_love_game(game, objects, WARM_UP + MEASURED)
            r = results[count] = {"ours": [], "love": [], "ratios": [], "calls": {}}
            for _ in range(runs):
                ours, r["calls"] = our_frames(kestrune, packed, core, env, os.path.join(tmp, "trace.json"))
                ours = statistics.median(ours)
                theirs = statistics.median(love_frames(love, game, core, env)) if love else None
                r["ours"].append(ours)
                if theirs:
                    r["love"].append(theirs)
                    r["ratios"].append(ours / theirs)
            log(f"window frame, {count} objects: ours {statistics.median(r['ours']):.2f} ms"
                + (f", LÖVE {statistics.median(r['love']):.2f} ms" if love else "") + f", calls {r['calls']}")
    return results


def skip_reason(kestrune, love):
    if not shutil.which("Xvfb"):
        return "Xvfb not installed: skipped"
    if not love:
        return "love not installed: skipped"
    if not os.path.exists(kestrune):
        return f"{kestrune} missing: skipped"
    return None


def add_rows(table, kestrune, runs, core, counts=(100, 1000, 5000), goal=0.8, cores=4):
    """The window rows of bench/compare.py's table: one per object count."""
    love = shutil.which("love")
    reason = skip_reason(kestrune, love)

    def row(count, ours, reference, ratio, met):
        title = f"Window frame, {count:,} objects: rects, images, labels (Xvfb, no vsync, {cores} pinned cores)"
        table.add(title, ours, reference, ratio, f"≤ {goal}× LÖVE" if count >= 1000 else "—", met)

    if reason:
        for count in counts:
            row(count, "—", reason, "—", None)
        return
    results = measure(kestrune, love, counts, runs, core, cores, log=lambda text: print(text, file=sys.stderr))
    for count in counts:
        r = results[count]
        ours, theirs, ratios = (spread(r[k]) for k in ("ours", "love", "ratios"))
        calls = r["calls"]
        detail = f", {calls['sdl']:.0f} SDL calls for {calls['quads']:.0f} quads" if "sdl" in calls else ""
        row(count, ms(*ours) + detail, "LÖVE " + ms(*theirs), f"{ratios[0]:.2f}× LÖVE ({ratios[1]:.2f}–{ratios[2]:.2f})",
            ratios[0] <= goal if count >= 1000 else None)


def spread(values):
    return statistics.median(values), min(values), max(values)


def ms(median, low, high):
    return f"{median:.2f} ms ({low:.2f}–{high:.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=1)
    parser.add_argument("--cores", type=int, default=4, help="how many cores each run is pinned to")
    parser.add_argument("--counts", default="100,1000,5000")
    parser.add_argument("--keep", help="write the two games of the first count into this folder and stop")
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    if args.keep:
        write_kestrune_game(os.path.join(args.keep, "kestrune"), screen_objects(counts[0]))
        write_love_game(os.path.join(args.keep, "love"), screen_objects(counts[0]), WARM_UP + MEASURED)
        return
    kestrune = os.path.join(args.build, "app", "kestrune")
    love = shutil.which("love")
    reason = skip_reason(kestrune, love)
    if reason:
        sys.exit("window_frame: " + reason)
    results = measure(kestrune, love, counts, args.runs, args.core, args.cores)
    for count in counts:
        r = results[count]
        print(f"{count:>6} objects: ours {ms(*spread(r['ours']))}, LÖVE {ms(*spread(r['love']))}, "
              f"ratio {statistics.median(r['ratios']):.2f} ({min(r['ratios']):.2f}–{max(r['ratios']):.2f})")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the game's benchmarks and prints one table: figure, goal, measure.

Run by tools/bench.sh under xvfb-run, from the repository, with the
benchmark build tree as argument. Each program's whole output is kept in
<build>/bench-logs/; the table is printed and written to the markdown file
given by --markdown.
"""
import argparse
import datetime
import os
import platform
import re
import subprocess
import sys
import time

FRAME_GOAL_MS = 16.7 / 2
SCREENS_GOAL = 1.5
DRAWS_GOAL = 30
PEAK_GOAL_MB = 150
STARTUP_GOAL = 2.0


def run(name, command, logs, timeout, env=None):
    """Runs one program; returns its output (also kept in the logs)."""
    started = time.monotonic()
    print("-- %s: %s" % (name, " ".join(command)), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                            env=env)
    text = result.stdout.decode("utf-8", "replace")
    with open(os.path.join(logs, name + ".txt"), "w") as f:
        f.write(text)
    print("   %.0f s, status %d" % (time.monotonic() - started, result.returncode), flush=True)
    if result.returncode != 0:
        print("\n".join(text.splitlines()[-30:]))
    return text


def figures(text):
    """The "FIGURE name key=value ..." lines as {name: {key: float}}."""
    out = {}
    for line in text.splitlines():
        if not line.startswith("FIGURE "):
            continue
        parts = line.split()
        values = {}
        for item in parts[2:]:
            key, _, value = item.partition("=")
            try:
                values[key] = float(value)
            except ValueError:
                pass
        out[parts[1]] = values
    return out


def startup_pairs(text):
    """The ratio table of the start-up benchmark: {label: (game, ref, ratio)}."""
    out = {}
    for label in ("start to first presented frame", "start to first main-menu frame"):
        m = re.search(r"^%s\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)" % re.escape(label), text, re.M)
        if m:
            out[label] = tuple(float(g) for g in m.groups())
    return out


def machine(renderer):
    model = platform.processor() or "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            m = re.search(r"^model name\s*:\s*(.*)$", f.read(), re.M)
            if m:
                model = m.group(1).strip()
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    return model, os.cpu_count(), renderer or "unknown renderer", load


def verdict(value, goal, below=True):
    if value is None:
        return "no figure"
    met = value <= goal if below else value >= goal
    return "met" if met else "**not met**"


def fmt(value, pattern):
    return "n/a" if value is None else pattern % value


def build_table(f, startup, idle, renderer):
    rows = []

    def get(name, key):
        return f.get(name, {}).get(key)

    def scene_rows(name, title):
        ms = get(name, "ms")
        rows.append(("%s: frame" % title, "< %.2f ms" % FRAME_GOAL_MS,
                     "%s ms (update %s, render %s) - %s" % (fmt(ms, "%.2f"), fmt(get(name, "update"), "%.2f"),
                                                         fmt(get(name, "render"), "%.2f"),
                                                         verdict(ms, FRAME_GOAL_MS))))
        bare = get("mission.bare_gl", "ms")
        if ms is not None and bare:
            rows.append(("%s: frame / bare one-quad frame" % title, "(ratio)",
                         "%.2f (%.2f ms / %.2f ms)" % (ms / bare, ms, bare)))
        screens = get(name, "screens")
        rows.append(("%s: pixels shaded" % title, "<= %.1f screens" % SCREENS_GOAL,
                     "%s screens - %s" % (fmt(screens, "%.2f"), verdict(screens, SCREENS_GOAL))))
        draws = get(name, "draws")
        rows.append(("%s: draw calls" % title, "<= %d" % DRAWS_GOAL,
                     "%s - %s" % (fmt(draws, "%.0f"), verdict(draws, DRAWS_GOAL))))
        rows.append(("%s: texture binds" % title, "-", fmt(get(name, "binds"), "%.0f")))

    scene_rows("mission.gl", "Mission scene")
    festive = f.get("mission.festive_gl", {})
    scene_rows("mission.festive_gl", "Festive scene")
    if festive:
        rows.append(("Festive scene: what ran", "-",
                     "%s hero towers built from their slots, %s waiting in a slot, %s prize boxes dropped, "
                     "%s Halloween effects started"
                     % (fmt(festive.get("hero_towers"), "%.0f"), fmt(festive.get("hero_slots_filled"), "%.0f"),
                        fmt(festive.get("prize_boxes_dropped"), "%.0f"),
                        fmt(festive.get("halloween_effects_started"), "%.0f"))))
    peak = max([v.get("peak", 0) for k, v in f.items() if k.startswith("mission.")] or [0]) or None
    rows.append(("Peak memory (resident) in a mission", "< %d MB" % PEAK_GOAL_MB,
                 "%s MB - %s" % (fmt(peak, "%.0f"), verdict(peak, PEAK_GOAL_MB))))

    for key, title in (("screen.menu", "Idle main menu"), ("screen.map", "Idle map screen")):
        s = f.get(key)
        if not s:
            rows.append((title, "-", "no figure"))
            continue
        rows.append(("%s: frame" % title, "-", "%.2f ms" % s["ms"]))
        rows.append(("%s: pixels shaded" % title, "0 when nothing changes (<= %.1f)" % SCREENS_GOAL,
                     "%.2f screens (%.0f%% of frames drawn) - %s"
                     % (s["screens"], 100 * s.get("drawn", 1), verdict(s["screens"], 0.0))))
        rows.append(("%s: draw calls, binds" % title, "<= %d draws" % DRAWS_GOAL,
                     "%.0f draws, %.0f binds - %s" % (s["draws"], s["binds"], verdict(s["draws"], DRAWS_GOAL))))

    for label in ("start to first presented frame", "start to first main-menu frame"):
        pair = startup.get(label)
        rows.append(("Start-up to the %s / bare SDL2+GL start-up" % label.replace("start to ", ""),
                     "<= %.0fx" % STARTUP_GOAL,
                     "no figure" if not pair else "%.2fx (%.0f ms / %.0f ms) - %s"
                     % (pair[2], pair[0], pair[1], verdict(pair[2], STARTUP_GOAL))))

    menu, bare = idle.get("idle.menu", {}).get("cpu"), idle.get("idle.bare", {}).get("cpu")
    seconds = idle.get("idle.menu", {}).get("seconds", 10)
    rows.append(("Idle main menu: CPU over %.0f s / bare SDL2+GL program's" % seconds,
                 "no more than the bare program",
                 "no figure" if menu is None or bare is None else "%.0f%% of a core vs %.0f%% - %s"
                 % (menu, bare, verdict(menu, bare))))
    return rows


def reading(f):
    """A sentence on why the mission frame misses its goal, from the figures."""
    scene, bare = f.get("mission.gl"), f.get("mission.bare_gl")
    if not scene or not bare or scene.get("ms", 0) < FRAME_GOAL_MS:
        return ""
    return ("\n\nReading the misses: the mission frame shades %.2f screens and issues %.0f draw calls; on the "
            "software renderer a frame's time follows the pixels it shades (the bare program's one-screen frame takes "
            "%.2f ms, the mission's update takes %.2f ms), so the frame goal of %.2f ms follows the shading "
            "goal of %.1f screens."
            % (scene["screens"], scene["draws"], bare["ms"], scene.get("update", 0), FRAME_GOAL_MS, SCREENS_GOAL))


def render(rows, machine_info, when):
    model, cores, renderer, load = machine_info
    lines = ["Machine: %s, %d cores; OpenGL renderer: %s (Xvfb); load average %.1f when the run began; %s."
             % (model, cores, renderer, load, when), "",
             "| Figure | Goal | Measure |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % row for row in rows]
    return "\n".join(lines)


MARKDOWN_HEAD = """# Benchmarks

Measured by `bash tools/bench.sh`, which builds the benchmarks in `build/bench`
(Release), runs them under `xvfb-run` on Mesa's software renderer and
writes this table. No GPU is used: on the software renderer almost all of a
frame is shading pixels, so the machine-independent figures (pixels shaded as
a multiple of the 800x600 screen, draw calls, texture binds) matter beside the
milliseconds. The goals are the game's own: the frame under half the 60 Hz
budget, at most 1.5 screens shaded and 30 draw calls in the mission scene,
start-up within twice a bare SDL2 + OpenGL program's, under 150 MB in a
mission, and a main menu left standing costing no more CPU than a bare
program presenting one quad 60 times a second.

"""

MARKDOWN_NOTES = """

How each figure is taken:

- Mission scene (`bench_mission`): mission 1 of the benchmark world (room for
  20 towers) started through the real mission screen, 100 enemies kept on the
  field, 20 towers of the four kinds firing, particles on; 600 frames of 1/60 s
  after 180 to warm up. A frame is the shell's update plus the render, the
  read-back that waits for the software renderer and the present. The bare
  program draws one textured full-screen quad a frame, read back and
  presented the same way. The festive scene is the same mission with two hero
  towers built from their slots and one waiting in its slot, one unit in ten
  a prize box (its box drops and flies when it falls), and one of the
  Halloween amenities or nasties always running.
- Idle screens (`bench_screens`): the real shell on a fresh player, no input,
  300 frames after 120 to settle; "frames drawn" counts the frames that
  issued any draw call.
- Start-up (`bench_startup`): the whole program state in-process, from
  nothing to the first presented frame, and to the first main-menu frame with
  the splash skipped (its pictures are held for seconds by design); the
  median of the per-round ratios against bare SDL2 opening an OpenGL window
  and presenting once.
- Peak memory: the benchmark process's resident high-water mark (VmHWM) after
  the mission scenes.
- Idle CPU (`bench/idleCpu.py`): the real `quillmarch` on a fresh user folder
  at its main menu, and `bench_idle_bare` (one textured quad, 60 frames a
  second), each process's CPU time over the same seconds from /proc (every
  thread, the software renderer's included).

The machine is shared with other work while it runs: the milliseconds move
with its load, the counted figures do not. The full output of each program is
kept in `build/bench/bench-logs/`.
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--markdown")
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    benches = os.path.join(build, "bench")
    logs = os.path.join(build, "bench-logs")
    os.makedirs(logs, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    info_load = os.getloadavg()[0]
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")

    found = {}
    found.update(figures(run("mission", [os.path.join(benches, "bench_mission"), "--benchmark_color=false"], logs,
                             900)))
    found.update(figures(run("screens", [os.path.join(benches, "bench_screens"), "--benchmark_color=false"], logs,
                             900)))
    startup_command = [os.path.join(benches, "bench_startup"), "--rounds=3", "--benchmark_color=false"]
    startup = startup_pairs(run("startup", startup_command, logs, 900))
    if len(startup) < 2:
        startup = startup_pairs(run("startup-again", startup_command, logs, 900))
    idle_text = run("idle", [sys.executable, os.path.join(here, "idleCpu.py"), os.path.join(build, "src", "quillmarch"),
                             os.path.join(benches, "bench_idle_bare"), "--seconds=%g" % args.idle_seconds,
                             "--logs", logs], logs, 600)
    idle = figures(idle_text)
    renderer = re.search(r"^RENDERER (.*)$", idle_text, re.M)

    model, cores, renderer_name, _ = machine(renderer.group(1) if renderer else None)
    table = render(build_table(found, startup, idle, renderer_name), (model, cores, renderer_name, info_load), when)
    print()
    print(table)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(MARKDOWN_HEAD + table + reading(found) + MARKDOWN_NOTES)
        print("\nwritten to %s" % args.markdown)
    return 0


if __name__ == "__main__":
    sys.exit(main())

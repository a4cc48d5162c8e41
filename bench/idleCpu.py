#!/usr/bin/env python3
"""CPU use of the game standing at its main menu, beside the bare program's.

Run under an X display (tools/bench.sh runs it under xvfb-run). The game
starts on a fresh user folder; once the main menu's resources are loaded and
its opening has settled, the CPU time of the whole process (every thread:
the software renderer's, the sound mixer's) is read from /proc over the
measured seconds. The bare SDL2 + OpenGL program (bench_idle_bare: one
textured full-screen quad presented 60 times a second) is measured the same
way. Prints "FIGURE idle.menu cpu=..." and "FIGURE idle.bare cpu=..." (per
cent of one core) and the renderer string the bare program saw.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / TICKS


def wait_for(process, log_path, patterns, timeout):
    """Waits until each pattern has shown in the log, in order."""
    deadline = time.monotonic() + timeout
    position = 0
    for pattern in patterns:
        regex = re.compile(pattern, re.M)
        while True:
            with open(log_path, "rb") as f:
                text = f.read().decode("utf-8", "replace")
            found = regex.search(text, position)
            if found:
                position = found.end()
                break
            if process.poll() is not None:
                raise RuntimeError("%s ended (status %s) before /%s/" % (log_path, process.returncode, pattern))
            if time.monotonic() > deadline:
                raise RuntimeError("no /%s/ in %s within %d s" % (pattern, log_path, timeout))
            time.sleep(0.1)
    return text


def measure(command, env, log_path, patterns, settle, seconds, timeout):
    with open(log_path, "wb") as log:
        process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   cwd=os.path.dirname(command[0]))
    try:
        text = wait_for(process, log_path, patterns, timeout)
        time.sleep(settle)
        before, t0 = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        after, t1 = cpu_seconds(process.pid), time.monotonic()
        return 100.0 * (after - before) / (t1 - t0), text
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("bare")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--logs", default=".")
    args = parser.parse_args()

    user = tempfile.mkdtemp(prefix="qm-idle-")
    env = dict(os.environ, HOME=user, XDG_DATA_HOME=os.path.join(user, "share"),
               XDG_CONFIG_HOME=os.path.join(user, "config"), ALSOFT_DRIVERS="null")
    try:
        menu, _ = measure([os.path.abspath(args.game)], env, os.path.join(args.logs, "idle-game.log"),
                          [r"^ --- Precaching resources for mode: 1$",
                           r"^ --- Requested resources has been loaded\.$"],
                          settle=3.0, seconds=args.seconds, timeout=120)
        bare, text = measure([os.path.abspath(args.bare), str(args.seconds + 4.0)], env,
                             os.path.join(args.logs, "idle-bare.log"), [r"^\(II\) bare program running$"],
                             settle=1.0, seconds=args.seconds, timeout=60)
    finally:
        shutil.rmtree(user, ignore_errors=True)
    renderer = re.search(r"^\(II\) renderer: (.*)$", text, re.M)
    print("idle main menu: %.1f%% of a core; bare program: %.1f%% (over %.0f s)" % (menu, bare, args.seconds))
    print("FIGURE idle.menu cpu=%.1f seconds=%.0f" % (menu, args.seconds))
    print("FIGURE idle.bare cpu=%.1f seconds=%.0f" % (bare, args.seconds))
    if renderer:
        print("RENDERER %s" % renderer.group(1).strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())

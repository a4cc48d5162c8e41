#!/usr/bin/env python3
"""The game's command line: --help names every option (the offline store
saying that no payment is made), and a level-editor
request for a world or mission the data does not have ends the program with
a message and exit code 2 (on a private X server: the check runs once the
game's data is open). Exit 77 when Xvfb is missing."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdisplay  # noqa: E402


def run(exe, args, env, cwd):
    return subprocess.run([exe] + args, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=120, preexec_fn=xdisplay.die_with_parent)


def main():
    exe = sys.argv[1]
    failures = []
    work = tempfile.mkdtemp(prefix="qm-cli-")
    env = dict(os.environ)
    env.update({"HOME": work, "XDG_DATA_HOME": os.path.join(work, "share"),
                "XDG_CONFIG_HOME": os.path.join(work, "config"), "XDG_RUNTIME_DIR": work,
                "SDL_VIDEODRIVER": "x11", "LANG": "C.UTF-8"})
    env.setdefault("ALSOFT_DRIVERS", "null")
    try:
        result = run(exe, ["--help"], env, work)
        if result.returncode != 0 or b"--edit WORLD MISSION" not in result.stdout:
            failures.append("--help: exit %d, output %r" % (result.returncode, result.stdout[-400:]))
        if b"--offline-store" not in result.stdout or b"no payment" not in result.stdout:
            failures.append("--help does not name --offline-store and that no payment is made")
        for args in (["--edit"], ["--edit", "1"], ["--edit", "x", "1"], ["--bogus"]):
            result = run(exe, args, env, work)
            if result.returncode != 2:
                failures.append("%s: exit %d, want 2" % (" ".join(args), result.returncode))

        if not shutil.which("Xvfb"):
            print("commandline: Xvfb missing, the editor checks are skipped")
            return 77 if not failures else 1
        xvfb, display = xdisplay.start_xvfb(800, 600, os.path.join(work, "xvfb.log"), env)
        try:
            env["DISPLAY"] = display
            cases = [(["--edit", "9", "1"], b"no world 9"), (["--edit", "1", "99"], b"no playable mission 99"),
                     (["--edit", "1", "0"], b"no playable mission 0")]
            for args, message in cases:
                result = run(exe, args, env, work)
                if result.returncode != 2 or message not in result.stdout:
                    failures.append("%s: exit %d, output %r" % (" ".join(args), result.returncode,
                                                                 result.stdout[-400:]))
        finally:
            xvfb.kill()
            xvfb.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("commandline: FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Start-up and memory of the game as a player meets them, medians of several launches.

  start-up, offscreen: `--headless --screenshot F --frames 1` on SDL's offscreen driver
  start-up, windowed:  `--frames 1` in a window on an Xvfb server of its own
      first frame: the game's log line "first frame drawn N ms after launch" (the frame is in
      the pixels: swapped to the window, or finished offscreen); whole run: launch to exit.
  memory, windowed: stage 1-2 flown by a weaving craft for S seconds, as ../shared/tools/peer-cpu
      flies it: peak RSS (VmHWM) and the peak of anonymous memory (RssAnon, sampled every 20 ms).

Run from the project root after a build:  python3 bench/startup_memory.py [--runs 9] [--seconds 12]
[--build DIR] [--skip-window]. Windowed rows need Xvfb (apt-get install xvfb); they are skipped
without it. The machine's load moves these figures: compare runs made in one sitting.
"""
import argparse
import math
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIRST = re.compile(r"first frame drawn (\d+) ms after launch")


def launch(cmd, env, timeout=60):
    """Runs the game once; returns (whole run in ms, first frame in ms or None)."""
    t0 = time.monotonic()
    p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=timeout)
    whole = (time.monotonic() - t0) * 1000
    if p.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {p.returncode}: {p.stderr.strip()}")
    m = FIRST.search(p.stderr)
    return whole, int(m.group(1)) if m else None


def startup_row(name, cmd, env, runs):
    whole, first = [], []
    for _ in range(runs):
        w, f = launch(cmd, env)
        whole.append(w)
        if f is not None:
            first.append(f)
    first_s = f"first frame {statistics.median(first):5.0f} ms" if first else "first frame   n/a   "
    print(f"start-up, {name:9s} {first_s}, whole run {statistics.median(whole):5.0f} ms"
          f"  (medians of {runs}; whole runs {min(whole):.0f}..{max(whole):.0f})")


def status(pid):
    out = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                k, _, v = line.partition(":")
                if k in ("VmHWM", "RssAnon", "RssFile", "VmRSS"):
                    out[k] = int(v.split()[0])
    except OSError:
        pass
    return out


def memory_run(game, work, env, seconds):
    save = os.path.join(work, "save")
    shutil.rmtree(save, ignore_errors=True)
    os.makedirs(save)
    with open(os.path.join(save, "drakmoor100.ini"), "w") as f:
        f.write("[savegame]\ntutdone1=1\ntutdone2=1\ntutdone3=1\ntutdone4=1\ntutdone5=1\n")
    script = os.path.join(work, "weave.script")
    with open(script, "w") as f:
        f.write("30 down 200 320\n")
        for fr in range(33, 60 * 120, 3):
            f.write(f"{fr} move {200 + 80 * math.sin(fr / 97):.0f} {320 + 220 * math.sin(fr / 61):.0f}\n")
    p = subprocess.Popen([game, "--room", "room_stage12", "--save-dir", save, "--script", script], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak_anon = last = 0
    end = time.monotonic() + seconds
    s = {}
    while time.monotonic() < end and p.poll() is None:
        s = status(p.pid) or s
        peak_anon = max(peak_anon, s.get("RssAnon", 0))
        time.sleep(0.02)
    s = status(p.pid) or s
    p.terminate()
    p.wait()
    return s.get("VmHWM", 0) / 1024, peak_anon / 1024, s.get("RssAnon", 0) / 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--seconds", type=float, default=12)
    ap.add_argument("--skip-window", action="store_true")
    a = ap.parse_args()
    game = os.path.abspath(os.path.join(a.build, "drakmoor"))
    if not os.access(game, os.X_OK):
        sys.exit(f"no {game}: build first")
    work = tempfile.mkdtemp(prefix="drakmoor-bench-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", DRAKMOOR_SAVE_DIR=os.path.join(work, "launch"))
    xvfb = None
    try:
        shot = os.path.join(work, "shot.png")
        startup_row("offscreen", [game, "--headless", "--screenshot", shot, "--frames", "1"],
                    dict(env, SDL_VIDEODRIVER="offscreen"), a.runs)
        if a.skip_window:
            return
        if not shutil.which("Xvfb"):
            print("windowed rows skipped: no Xvfb")
            return
        disp = f":{random.randint(500, 900)}"
        xvfb = subprocess.Popen(["Xvfb", disp, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        wenv = dict(env, DISPLAY=disp)
        wenv.pop("SDL_VIDEODRIVER", None)
        startup_row("windowed", [game, "--frames", "1"], wenv, a.runs)
        rows = [memory_run(game, work, wenv, a.seconds) for _ in range(max(1, a.runs // 3))]
        med = lambda i: statistics.median(r[i] for r in rows)
        print(f"memory, windowed stage 1-2 for {a.seconds:.0f} s: peak RSS {med(0):.0f} MB, anonymous memory "
              f"peak {med(1):.0f} MB, at the end {med(2):.0f} MB  (medians of {len(rows)})")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

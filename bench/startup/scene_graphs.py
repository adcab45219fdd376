#!/usr/bin/env python3
"""The kiosk on a real X display (Xvfb, OpenGL through Mesa's software rasteriser): the software
scene graph (--renderer=software) beside OpenGL (--renderer=hardware), each on its own Xvfb,
both signed in to one demo back office, measured the same way from outside with X DAMAGE and
XTEST (dmg.c of the outside latency harness):

  start:  process start to the first damage and to the complete idle screen, alternating;
  memory: proportional set size idle after start and after the scans;
  scans:  Return to the first damage and to the complete item, alternating between the two;
          damage events while the digits are typed; scans whose first frame after Return did
          not yet show the outcome; CPU time per scan.

    bench/startup/scene_graphs.py [BUILD_DIR] [SCANS] [STARTS]

BUILD_DIR defaults to build/bench (scripts/bench builds it). The harness is looked for in
$PRICE_CHECKER_LATENCY_HARNESS, else ../shared/bench/latency-vs-web beside the checkout. Prints
figures; nothing passes or fails.
"""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(TOP, "build/bench")
SCANS = int(sys.argv[2]) if len(sys.argv) > 2 else 60
STARTS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
HARNESS = os.environ.get("PRICE_CHECKER_LATENCY_HARNESS",
                         os.path.join(TOP, "..", "shared", "bench", "latency-vs-web"))
KIOSK = f"{BUILD}/src/price-checker"
ADMIN = f"{BUILD}/tools/admin/price-checker-admin"
BACKOFFICE = f"{BUILD}/tools/demo_backoffice/demo-backoffice"
MODES = ("software", "hardware")
CLK_TCK = os.sysconf("SC_CLK_TCK")
started = []  # (process, kill the group)


def run(cmd, env=None, **kw):
    return subprocess.run(cmd, env=env, check=True, capture_output=True, text=True, **kw)


def xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            sys.exit("bench: Xvfb did not start")
        display += chunk
    os.close(r)
    started.append((proc, False))
    return ":" + display.decode().strip()


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("Pss:"))


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def window_of(display, pid):
    env = dict(os.environ, DISPLAY=display)
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            run(["xdotool", "windowfocus", "--sync", found[0]], env=env)
            return found[0]
        time.sleep(0.1)
    sys.exit(f"bench: no window of {pid} on {display}")


def end_group(pid):
    try:
        os.killpg(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    for _ in range(50):
        try:
            os.waitpid(pid, os.WNOHANG)
            os.kill(pid, 0)
            time.sleep(0.1)
        except (ChildProcessError, ProcessLookupError):
            return


def pct(values, p):
    values = sorted(v for v in values if v >= 0)
    if not values:
        return float("nan")
    return values[min(len(values) - 1, max(0, -(-p * len(values) // 100) - 1))]


def main():
    import ctypes
    ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # the kiosks dmg forks come back to this process
    work = tempfile.mkdtemp(prefix="scene-graphs-")
    dmg = os.path.join(work, "dmg")
    run(["gcc", "-O2", "-o", dmg, os.path.join(HARNESS, "dmg.c"), "-lX11", "-lXext",
         "-lXdamage", "-lXtst", "-lXfixes"])
    env = dict(os.environ)
    env.pop("QT_QUICK_BACKEND", None)
    env.pop("QT_QPA_PLATFORM", None)
    for sub in ("data", "config", "run"):
        os.makedirs(os.path.join(work, sub), mode=0o700)
    env.update(XDG_DATA_HOME=f"{work}/data", XDG_CONFIG_HOME=f"{work}/config")
    server = subprocess.Popen([BACKOFFICE, "--port", "0", "--quiet"], stdout=subprocess.PIPE,
                              text=True)
    started.append((server, False))
    url = server.stdout.readline().split()[-1].rstrip("/")
    env["PRICE_CHECKER_SIGN_IN_URL"] = url
    run([ADMIN, "sign-in", "--org", "demo", "--login", "demo"], env=env, input="demo\n")
    displays = {mode: xvfb() for mode in MODES}
    # One copy runs per runtime folder: each kiosk gets its own.
    envs = {}
    for mode in MODES:
        runtime = os.path.join(work, "run", mode)
        os.makedirs(runtime, mode=0o700)
        envs[mode] = dict(env, DISPLAY=displays[mode], XDG_RUNTIME_DIR=runtime)

    def start(mode):
        out = run([dmg, "start", "--display", displays[mode], "--settle", "2500", "--timeout",
                   "40000", "--", KIOSK, f"--renderer={mode}"], env=envs[mode])
        return json.loads(out.stdout.strip().splitlines()[-1])

    starts = {mode: [] for mode in MODES}
    for i in range(STARTS):
        for mode in (MODES if i % 2 == 0 else MODES[::-1]):
            s = start(mode)
            starts[mode].append(s)
            end_group(s["pid"])
    apps = {}
    for mode in MODES:
        s = start(mode)
        apps[mode] = {"pid": s["pid"], "window": window_of(displays[mode], s["pid"])}
    time.sleep(3)
    for mode in MODES:
        apps[mode]["pss_idle"] = pss_kib(apps[mode]["pid"])
        apps[mode]["ticks"] = cpu_ticks(apps[mode]["pid"])
    import csv
    with open(f"{TOP}/tools/demo_backoffice/catalogue.csv", newline="") as f:
        # two known codes with cards of the same shape
        codes = [row[2] for row in csv.reader(f)
                 if row and row[0] == "item" and row[7] and row[8] and not row[9]][:2]
    csv_path = os.path.join(work, "scans.csv")
    targets = []
    for mode in MODES:
        targets += ["--target", f"{mode}={displays[mode]}={apps[mode]['window']}"]
    run([dmg, "scan"] + targets + ["--codes", ",".join(codes), "--n", str(SCANS), "--pause",
                                   "300", "--settle", "50", "--prequiet", "150", "--timeout",
                                   "5000", "--out", csv_path])
    for mode in MODES:
        apps[mode]["cpu_ms_per_scan"] = ((cpu_ticks(apps[mode]["pid"]) - apps[mode]["ticks"])
                                         * 1000 / CLK_TCK / SCANS)
        apps[mode]["pss_after"] = pss_kib(apps[mode]["pid"])
    rows = {mode: [] for mode in MODES}
    with open(csv_path) as f:
        header = f.readline().strip().split(",")
        for line in f:
            row = dict(zip(header, line.strip().split(",")))
            rows[row["target"]].append(row)
    for mode in MODES:
        end_group(apps[mode]["pid"])

    print(f"kiosk under Xvfb 1280x800, {STARTS} starts and {SCANS} scans each, alternating; "
          f"load average at the end {open('/proc/loadavg').read().split()[0]}")
    print(f"  {'':34} {'software':>12} {'OpenGL (llvmpipe)':>18}")

    def line(label, values, fmt="{:12.1f}"):
        print(f"  {label:34} " + " ".join(fmt.format(v) if i == 0 else f"{v:18.1f}"
                                          for i, v in enumerate(values)))

    line("start -> first damage, median ms",
         [statistics.median(s["first_damage_ms"] for s in starts[m]) for m in MODES])
    line("start -> complete screen, median ms",
         [statistics.median(s["complete_ms"] for s in starts[m]) for m in MODES])
    line("PSS idle after start, MiB", [apps[m]["pss_idle"] / 1024 for m in MODES])
    line("PSS after the scans, MiB", [apps[m]["pss_after"] / 1024 for m in MODES])
    for label, key, p in (("Return -> first frame p50, ms", "first_ms", 50),
                          ("Return -> first frame p99, ms", "first_ms", 99),
                          ("Return -> item complete p50, ms", "complete_ms", 50),
                          ("Return -> item complete p99, ms", "complete_ms", 99)):
        line(label, [pct([float(r[key]) for r in rows[m]], p) for m in MODES])
    line("damage events while typing, all scans",
         [sum(int(r["typing_events"]) for r in rows[m]) for m in MODES])
    line("scans with a frame before the outcome",
         [sum(float(r["first_ms"]) < float(r["change_ms"]) for r in rows[m]) for m in MODES])
    line("CPU per scan, ms", [apps[m]["cpu_ms_per_scan"] for m in MODES])


try:
    main()
finally:
    for proc, _ in reversed(started):
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()

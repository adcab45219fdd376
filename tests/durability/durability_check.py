#!/usr/bin/env python3
"""Settings that survive faults, tested from outside as a shop's terminal meets them.

Drives the built price-checker-admin against a real sign-in service and organisation server on
127.0.0.1 (served here), with fault_shim.so preloaded:

  io       every Nth file call of each kind fails in turn with EIO (and ENOSPC for writes);
  kill     the process is killed (SIGKILL) just before each of its file calls in turn;
  power    the states a power loss can leave, built from the recorded trace of one clean run:
           at every point of the trace, the writes not yet synced dropped or torn and the
           folder changes not yet synced undone;

and checks after each that the settings read either as before the command or as after it,
never a mix; that a command that said it succeeded left the "after" state in every power-loss
state; that `status` prints JSON alone whatever it meets; and the cases around them (no false
failure on a failed compaction, an entry of a newer version kept, a refused file kept, leftover
key copies removed).

usage: durability_check.py ADMIN SHIM [SCENARIO...]   (scenarios: see SCENARIOS)
Exit status 0 when every check passed, 1 otherwise. Every run has a time limit; a run that
hits it is a failure.
"""

import concurrent.futures
import hashlib
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

BOX = "zelt_price_checker_box"
APP = "Zelt/PriceChecker"  # the folder QStandardPaths names under XDG_DATA_HOME, XDG_CONFIG_HOME
RUN_SECONDS = 60
PASSWORD = "pw-4711"
BRANCHES = [
    {"id": 1, "name": "Branch one", "price_type": 1},
    {"id": 2, "name": "Branch two", "price_type": 2},
]

failures = []


def fail(scenario, what):
    failures.append(f"{scenario}: {what}")
    print(f"FAIL {scenario}: {what}", flush=True)


# ---- the servers -------------------------------------------------------------------------


class Service:
    """The sign-in service and the organisation server in one: tokens "token-N" in turn; the
    token the latest branch list request carried is noted (lock_status keeps the runs that send
    one apart), so that a state's token shows as the one its `status` sent."""

    def __init__(self):
        self.lock = threading.Lock()
        self.lock_status = threading.Lock()
        self.issued = 0
        self.withdrawn = set()
        self.withdraw_on_sign_in = False
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def reply(self, status, body):
                data = json.dumps(body).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = json.loads(self.rfile.read(length) or b"{}")
                if self.path != "/signIn":
                    return self.reply(404, {"code": 404, "message": "no", "data": None})
                if body.get("password") != PASSWORD:
                    return self.reply(200, {"code": 1, "message": "refused", "data": None})
                with service.lock:
                    if service.withdraw_on_sign_in:
                        service.withdrawn.update(f"token-{n}" for n in range(service.issued + 1))
                    service.issued += 1
                    token = f"token-{service.issued}"
                self.reply(200, {"code": 0, "message": "OK",
                                 "data": {"token": token, "base_url_http": service.url}})

            def do_GET(self):
                token = self.headers.get("Authorization", "")
                with service.lock:
                    service.last_token = token
                    refused = token in service.withdrawn or not token.startswith("token-")
                if refused:
                    return self.reply(401, {"code": 401, "message": "token refused", "data": None})
                if self.path.startswith("/branches"):
                    return self.reply(200, {"code": 0, "message": "OK", "data": BRANCHES})
                self.reply(404, {"code": 404, "message": "no", "data": None})

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.last_token = None
        threading.Thread(target=self.server.serve_forever, daemon=True).start()


# ---- running the tool --------------------------------------------------------------------


class Tool:
    def __init__(self, admin, shim, service, scratch):
        self.admin = admin
        self.shim = shim
        self.service = service
        self.scratch = scratch
        self.count = 0
        self.lock = threading.Lock()

    def env(self, home, extra=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("PC_SHIM_")}
        run_dir = os.path.join(home, "run")
        os.makedirs(run_dir, mode=0o700, exist_ok=True)
        tmp = os.path.join(self.scratch, "tmp")
        os.makedirs(tmp, exist_ok=True)
        env.update({
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_RUNTIME_DIR": run_dir,
            "TMPDIR": tmp,
            "QT_QPA_PLATFORM": "offscreen",
            "PRICE_CHECKER_SIGN_IN_URL": self.service.url.rstrip("/"),
            "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0",
        })
        if extra:
            env.update(extra)
            env["LD_PRELOAD"] = self.shim
            env["PC_SHIM_DIR"] = home + "/"
        return env

    def run(self, home, args, shim=None, stdin=b""):
        if args[0] == "sign-in":  # its branch list request must not pass for a status's
            with self.service.lock_status:
                return self.run_now(home, args, shim, stdin)
        return self.run_now(home, args, shim, stdin)

    def run_now(self, home, args, shim, stdin):
        try:
            p = subprocess.run([self.admin] + args, input=stdin, capture_output=True,
                               env=self.env(home, shim), timeout=RUN_SECONDS)
            return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            return "timeout", "", ""

    def new_home(self, name):
        with self.lock:
            self.count += 1
            home = os.path.join(self.scratch, f"{name}-{self.count}")
        os.makedirs(home)
        return home


def settings_dir(home):
    return os.path.join(home, "data", APP)


def data_file(home):
    return os.path.join(settings_dir(home), BOX + ".zbox")


def snapshot(home):
    """Every file under the home's data and config folders: relative path -> bytes."""
    files = {}
    for top in ("data", "config"):
        root = os.path.join(home, top)
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, home)] = f.read()
    return files


def materialise(tool, files, name):
    home = tool.new_home(name)
    for top in ("data", "config"):
        os.makedirs(os.path.join(home, top, APP), exist_ok=True)
    for rel, data in files.items():
        path = os.path.join(home, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if rel.startswith("config"):
            os.chmod(path, 0o600)
    return home


def read_view(tool, home, scenario, what):
    """The settings as the device would take them: `status` (which asks the server with the
    saved token, so the token shows as the one the server saw) and `settings`."""
    with tool.service.lock_status:  # one at a time: the server notes the token it was sent
        tool.service.last_token = None
        code, out, err = tool.run_now(home, ["status"], None, b"")
        seen_token = tool.service.last_token
    try:
        status = json.loads(out)
    except ValueError:
        fail(scenario, f"{what}: status printed no JSON alone: {out[:200]!r}")
        return None
    if "Recovering corrupted box." in out:
        fail(scenario, f"{what}: the repair line is in the JSON output")
    scode, sout, _ = tool.run(home, ["settings"])
    settings = dict(line.split(": ", 1) for line in sout.splitlines() if ": " in line)
    token = seen_token if status.get("signed_in") else None
    return {
        "signed_in": status.get("signed_in"),
        "org_id": status.get("org_id"),
        "branch_id": status.get("branch_id"),
        "branch_name": status.get("branch_name"),
        "base_url": status.get("base_url"),
        "token_present": status.get("token_present"),
        "token": token,
        "idle_seconds": status.get("idle_seconds"),
        "price_type": settings.get("current_price_type"),
        "authenticated": settings.get("is_authenticated"),
    }


def without_token(view):
    return {k: v for k, v in view.items() if k != "token"}


# ---- power-loss states from a trace -------------------------------------------------------


def parse_trace(path, home):
    calls = []
    if not os.path.exists(path):
        return calls
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            kind = parts[0]
            rel = [os.path.relpath(p, home) if p.startswith(home) else p for p in parts[1:3]]
            if kind == "write":
                calls.append(("write", rel[0], int(parts[2]), bytes.fromhex(parts[3])))
            elif kind == "truncate":
                calls.append(("truncate", rel[0], int(parts[2])))
            elif kind in ("rename", "link"):
                calls.append((kind, rel[0], rel[1]))
            elif kind in ("create", "sync", "unlink", "mkdir"):
                calls.append((kind, rel[0]))
    return calls


class Disk:
    """What the files are, and what of them is on the medium: data only once its file was
    synced, names (creations, renames, links, deletions) only once their folder was."""

    def __init__(self, files):
        self.inodes = {}
        self.names = {}
        for rel, data in files.items():
            ino = len(self.inodes)
            self.inodes[ino] = bytearray(data)
            self.names[rel] = ino
        self.durable_data = {ino: bytes(d) for ino, d in self.inodes.items()}
        self.durable_names = dict(self.names)
        self.pending = []  # (ino, offset, bytes, previous length) of writes not yet synced

    def apply(self, call):
        kind, rel = call[0], call[1]
        if kind == "create":
            ino = len(self.inodes)
            self.inodes[ino] = bytearray()
            self.durable_data[ino] = b""
            self.names[rel] = ino
        elif kind == "write":
            ino = self.names.get(rel)
            if ino is None:
                return
            data = self.inodes[ino]
            before = len(data)
            offset, chunk = call[2], call[3]
            if len(data) < offset:
                data.extend(b"\0" * (offset - len(data)))
            data[offset:offset + len(chunk)] = chunk
            self.pending.append((ino, offset, chunk, before))
        elif kind == "truncate":
            ino = self.names.get(rel)
            if ino is not None:
                del self.inodes[ino][call[2]:]
        elif kind == "sync":
            if rel in self.names:
                ino = self.names[rel]
                self.durable_data[ino] = bytes(self.inodes[ino])
                self.pending = [p for p in self.pending if p[0] != ino]
            else:  # a folder: its entries as they stand now
                prefix = rel.rstrip("/") + "/"
                for name in [n for n in self.durable_names if os.path.dirname(n) == rel]:
                    del self.durable_names[name]
                for name, ino in self.names.items():
                    if name.startswith(prefix) and os.path.dirname(name) == rel:
                        self.durable_names[name] = ino
        elif kind == "rename":
            if rel in self.names:
                self.names[call[2]] = self.names.pop(rel)
        elif kind == "link":
            if rel in self.names:
                self.names[call[2]] = self.names[rel]
        elif kind == "unlink":
            self.names.pop(rel, None)

    def state(self, names_durable, data_durable, torn=None):
        names = self.durable_names if names_durable else self.names
        out = {}
        for rel, ino in names.items():
            out[rel] = bytes(self.durable_data[ino] if data_durable else self.inodes[ino])
        if torn is not None and self.pending:
            ino, offset, chunk, before = self.pending[-1]
            for rel, i in names.items():
                if i == ino and not data_durable:
                    data = bytearray(out[rel])
                    half = offset + len(chunk) // 2
                    end = offset + len(chunk)
                    if torn == "cut":  # only the first half reached the medium
                        if end >= len(data):
                            data = data[:half]
                    else:  # the size reached the medium, the later half of the bytes did not
                        data[half:end] = b"\0" * (end - half)
                    out[rel] = bytes(data)
        return out

    def states(self):
        yield "as written", self.state(False, False)
        yield "unsynced dropped", self.state(True, True)
        yield "names kept, data dropped", self.state(False, True)
        yield "data kept, names dropped", self.state(True, False)
        if self.pending:
            yield "last write cut", self.state(False, False, "cut")
            yield "last write zeroed", self.state(False, False, "zero")
            yield "last write cut, names dropped", self.state(True, False, "cut")


def power_states(initial, calls):
    """(crash point, variant, files) for a power loss after each call of the trace; the last
    point is after the command ended."""
    disk = Disk(initial)
    seen = set()
    for point in range(len(calls) + 1):
        if point:
            disk.apply(calls[point - 1])
        for variant, files in disk.states():
            digest = hashlib.sha256(repr(sorted(files.items())).encode()).hexdigest()
            key = (point == len(calls), digest)
            if key in seen:
                continue
            seen.add(key)
            yield point, variant, files, point == len(calls)


# ---- encoding entries for fixtures (independent of the code under test) -------------------


def entry(key, type_byte, payload):
    k = key.encode()
    body = bytes([1, len(k)]) + k + bytes([type_byte]) + payload
    length = 4 + len(body) + 4
    head = struct.pack("<I", length) + body
    return head + struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)


def int_entry(key, value):
    return entry(key, 1, struct.pack("<d", float(value)))


# ---- scenarios ----------------------------------------------------------------------------


class Scenario:
    def __init__(self, tool, name, initial, args, stdin=b"", sign_in=False):
        self.tool, self.name, self.initial = tool, name, initial
        self.args, self.stdin, self.sign_in = args, stdin, sign_in
        home = materialise(tool, initial, name + "-before")
        self.before = read_view(tool, home, name, "before")

    def judge(self, what, view, code, must_be_after):
        if view is None:
            return
        b, a = self.before, self.after
        is_before = view == b
        new_token = view["token"] is not None and view["token"] != b["token"]
        same_token = view["token"] == b["token"]
        is_after = without_token(view) == without_token(a) and (
            new_token if self.sign_in else same_token)
        if must_be_after and not is_after:
            fail(self.name, f"{what} (exit {code}): the command said it succeeded, but the "
                 f"settings read {diff(view, a)}")
        elif not (is_before or is_after):
            fail(self.name, f"{what} (exit {code}): a mix: {diff(view, b)} against before, "
                 f"{diff(view, a)} against after")

    def clean_run(self):
        home = materialise(self.tool, self.initial, self.name + "-clean")
        trace = os.path.join(self.tool.scratch, f"{os.path.basename(home)}.trace")
        code, out, err = self.tool.run(home, self.args, {"PC_SHIM_TRACE": trace}, self.stdin)
        if code != 0:
            fail(self.name, f"the clean run exited {code}: {err.strip()[:300]}")
        self.after = read_view(self.tool, home, self.name, "after")
        self.calls = parse_trace(trace, home)
        return home

    def io_errors(self):
        counts = {}
        for call in self.calls:
            kind = {"create": "open", "mkdir": "mkdir"}.get(call[0], call[0])
            counts[kind] = counts.get(kind, 0) + 1
        # Opens that create nothing are not in the trace; try a few of them too.
        counts["open"] = counts.get("open", 0) + 8
        runs = []
        for kind, count in sorted(counts.items()):
            for n in range(1, count + 1):
                for err in ("EIO", "ENOSPC") if kind == "write" else ("EIO",):
                    runs.append(f"{kind}:{n}:{err}")
        runs.append("sync:all:EIO")
        runs.append("write:all:ENOSPC")

        def one(fault):
            home = materialise(self.tool, self.initial, self.name + "-io")
            code, out, err = self.tool.run(home, self.args, {"PC_SHIM_FAIL": fault}, self.stdin)
            if code == "timeout":
                fail(self.name, f"{fault}: timed out")
                return
            if fault.endswith(":all:EIO") or fault.endswith(":all:ENOSPC"):
                if code == 0:
                    fail(self.name, f"{fault}: exited 0 though nothing could be made durable")
            if self.sign_in and code not in (0, 3):
                fail(self.name, f"{fault}: a sign-in that met a file fault exited {code}, "
                     f"not 3: {err.strip()[-200:]}")
            view = read_view(self.tool, home, self.name, fault)
            self.judge(fault, view, code, code == 0)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            list(pool.map(one, runs))
        return len(runs)

    def kills(self):
        total = len(self.calls) + 8

        def one(n):
            home = materialise(self.tool, self.initial, self.name + "-kill")
            code, _, _ = self.tool.run(home, self.args, {"PC_SHIM_KILL": str(n)}, self.stdin)
            view = read_view(self.tool, home, self.name, f"kill before call {n}")
            self.judge(f"kill before call {n}", view, code, code == 0)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            list(pool.map(one, range(1, total + 1)))
        return total

    def power_losses(self):
        states = list(power_states(self.initial, self.calls))

        def one(state):
            point, variant, files, at_end = state
            home = materialise(self.tool, files, self.name + "-power")
            view = read_view(self.tool, home, self.name, f"power loss after call {point}")
            self.judge(f"power loss after call {point} of {len(self.calls)} ({variant})",
                       view, 0 if at_end else "-", at_end)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            list(pool.map(one, states))
        return len(states)


def diff(view, other):
    d = {k: view[k] for k in view if view.get(k) != other.get(k)}
    return json.dumps(d) if d else "the same"


def signed_in_home(tool, branch=1):
    home = tool.new_home("setup")
    code, out, err = tool.run(home, ["sign-in", "--org", "org-1", "--login", "staff", "--branch",
                                     str(branch)], None, (PASSWORD + "\n").encode())
    if code != 0:
        raise SystemExit(f"setup: the sign-in failed ({code}): {err}")
    return home


def run_scenario(s, modes=("io", "kill", "power")):
    s.clean_run()
    figures = []
    if "io" in modes:
        figures.append(f"{s.io_errors()} I/O-error runs")
    if "kill" in modes:
        figures.append(f"{s.kills()} kills")
    if "power" in modes:
        figures.append(f"{s.power_losses()} power-loss states")
    print(f"{s.name}: {len(s.calls)} file calls; " + ", ".join(figures), flush=True)


def scenario_set(tool):
    initial = snapshot(signed_in_home(tool))
    run_scenario(Scenario(tool, "set", initial, ["set", "idle-seconds", "5"]))


def scenario_sign_in_again(tool):
    initial = snapshot(signed_in_home(tool))
    args = ["sign-in", "--org", "org-2", "--login", "staff", "--branch", "2"]
    run_scenario(Scenario(tool, "sign-in again", initial, args, (PASSWORD + "\n").encode(),
                          sign_in=True))


def scenario_first_sign_in(tool):
    args = ["sign-in", "--org", "org-1", "--login", "staff", "--branch", "1"]
    run_scenario(Scenario(tool, "first sign-in", {}, args, (PASSWORD + "\n").encode(),
                          sign_in=True))


def scenario_withdrawn(tool):
    """A sign-in again whose token write fails while the server has withdrawn the old token."""
    initial = snapshot(signed_in_home(tool))
    tool.service.withdraw_on_sign_in = True
    try:
        args = ["sign-in", "--org", "org-2", "--login", "staff", "--branch", "2"]
        s = Scenario(tool, "sign-in, old token withdrawn", initial, args,
                     (PASSWORD + "\n").encode(), sign_in=True)
        s.clean_run()
        writes = sum(1 for c in s.calls if c[0] == "write" and c[1].startswith("data"))
        for n in range(1, writes + 1):
            home = materialise(tool, initial, "withdrawn")
            code, out, err = tool.run(home, args, {"PC_SHIM_FAIL": f"write:{n}:EIO"},
                                      (PASSWORD + "\n").encode())
            if code not in (0, 3):
                fail(s.name, f"settings write {n} failing: exit {code}, not 3: "
                     f"{err.strip()[-200:]}")
    finally:
        tool.service.withdraw_on_sign_in = False


def scenario_compaction(tool):
    """A `set` whose write starts a compaction: a failed compaction is no failed save, and it
    is tried again by the next write, so the file stays bounded."""
    home = signed_in_home(tool)
    with open(data_file(home), "ab") as f:
        for n in range(61):
            f.write(int_entry("idle_seconds", 100 + n))
    initial = snapshot(home)
    s = Scenario(tool, "compaction", initial, ["set", "idle-seconds", "5"])
    run_scenario(s, ("io", "power"))

    home = materialise(tool, initial, "compaction-failing")
    sizes = []
    for n in range(5):
        code, out, err = tool.run(home, ["set", "idle-seconds", str(10 + n)],
                                  {"PC_SHIM_FAIL": "rename:all:EIO"})
        if code != 0:
            fail("compaction", f"set {n + 1} with every rename failing exited {code}: "
                 f"{err.strip()[-200:]}")
        if n == 0 and "compact" not in err.lower():
            fail("compaction", "the failed compaction left no line in the log")
        sizes.append(os.path.getsize(data_file(home)))
    code, out, err = tool.run(home, ["set", "idle-seconds", "20"])
    after = os.path.getsize(data_file(home))
    if code != 0 or after >= sizes[0] // 4:
        fail("compaction", f"the next write did not compact: {sizes} then {after} bytes")
    view = read_view(tool, home, "compaction", "after the retries")
    if view and view["idle_seconds"] != 20:
        fail("compaction", f"idle_seconds reads {view['idle_seconds']}, not 20")


def scenario_newer_and_refused(tool):
    home = signed_in_home(tool)
    # An entry a newer version may write: a type this one does not know, correctly framed.
    newer = entry("shop_hours", 40, b"\x01\x02\x03")
    with open(data_file(home), "ab") as f:
        f.write(newer)
    code, out, err = tool.run(home, ["set", "idle-seconds", "5"])
    view = read_view(tool, home, "newer entry", "after set")
    if code != 0 or not view or not view["signed_in"] or view["idle_seconds"] != 5:
        fail("newer entry", f"set over an entry of a newer type: exit {code}, {view}")
    with open(data_file(home), "rb") as f:
        if newer not in f.read():
            fail("newer entry", "the entry of the newer type is gone from the file")
    # A compaction copies it as it is too.
    with open(data_file(home), "ab") as f:
        for n in range(61):
            f.write(int_entry("idle_seconds", 100 + n))
    code, out, err = tool.run(home, ["set", "idle-seconds", "6"])
    with open(data_file(home), "rb") as f:
        compacted = f.read()
    if code != 0 or newer not in compacted or len(compacted) > 1000:
        fail("newer entry", f"after a compaction (exit {code}, {len(compacted)} bytes) the "
             "entry of the newer type is gone, or nothing was compacted")
    # Damage inside a well-framed entry: text that is not UTF-8. The store starts afresh, but
    # only after keeping the file.
    home = signed_in_home(tool)
    with open(data_file(home), "rb") as f:
        original = f.read()
    bad = entry("str_branch_name", 4, struct.pack("<I", 2) + b"\xff\xfe")
    with open(data_file(home), "ab") as f:
        f.write(bad)
    code, out, err = tool.run(home, ["set", "idle-seconds", "5"])
    copy = os.path.join(settings_dir(home), BOX + ".zbox.refused")
    if not os.path.exists(copy):
        fail("refused file", f"no copy kept beside the new file (exit {code}: {err.strip()})")
        return
    with open(copy, "rb") as f:
        if f.read() != original + bad:
            fail("refused file", "the kept copy is not the refused file")
    code, out, err = tool.run(home, ["status"])
    try:
        status = json.loads(out)
    except ValueError:
        fail("refused file", f"status printed no JSON: {out[:200]!r}")
        return
    if not status.get("refused_settings_copy"):
        fail("refused file", f"status does not say a refused copy is kept: {out}")
    # A second refusal keeps one copy, not two.
    with open(data_file(home), "ab") as f:
        f.write(bad)
    tool.run(home, ["set", "idle-seconds", "6"])
    kept = [n for n in os.listdir(settings_dir(home)) if ".refused" in n]
    if len(kept) != 1:
        fail("refused file", f"copies kept after two refusals: {kept}")
    with open(copy, "rb") as f:
        refused = f.read()
    with open(data_file(home), "rb") as f:
        in_use = f.read()
    code, out, err = tool.run(home, ["restore-refused"])
    with open(data_file(home), "rb") as f:
        restored = f.read()
    with open(copy, "rb") as f:
        swapped = f.read()
    if code != 0 or restored != refused or swapped != in_use:
        fail("refused file", f"restore-refused (exit {code}: {err.strip()}) did not swap the "
             "refused copy and the file in use")


def scenario_repair_line(tool):
    home = signed_in_home(tool)
    with open(data_file(home), "ab") as f:
        f.write(b"\x01\x02\x03")
    for args in (["status"], ["dump-box", settings_dir(home), BOX]):
        code, out, err = tool.run(home, args)
        if "Recovering corrupted box." in out:
            fail("repair line", f"{args[0]}: the repair line is on standard output")
        if "Recovering corrupted box." not in err:
            fail("repair line", f"{args[0]}: the repair line is not on standard error")
        try:
            for line in out.splitlines() if args[0] == "dump-box" else [out]:
                json.loads(line)
        except ValueError:
            fail("repair line", f"{args[0]}: no JSON alone: {out[:200]!r}")


def scenario_leftover_keys(tool):
    home = signed_in_home(tool)
    key_dir = os.path.join(home, "config", APP)
    leftover = os.path.join(key_dir, "token.key.Ab12Cd")
    with open(leftover, "wb") as f:
        f.write(os.urandom(32))
    os.chmod(leftover, 0o600)
    tool.run(home, ["set", "idle-seconds", "5"])
    if os.path.exists(leftover):
        fail("leftover key copy", "token.key.Ab12Cd is still there after the next start")
    view = read_view(tool, home, "leftover key copy", "after")
    if not view or not view["signed_in"]:
        fail("leftover key copy", f"the device is no longer signed in: {view}")


SCENARIOS = {
    "set": scenario_set,
    "sign-in-again": scenario_sign_in_again,
    "first-sign-in": scenario_first_sign_in,
    "withdrawn": scenario_withdrawn,
    "compaction": scenario_compaction,
    "newer-and-refused": scenario_newer_and_refused,
    "repair-line": scenario_repair_line,
    "leftover-keys": scenario_leftover_keys,
}


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 64
    admin, shim = sys.argv[1], sys.argv[2]
    chosen = sys.argv[3:] or list(SCENARIOS)
    for path in (admin, shim):
        if not os.access(path, os.R_OK):
            print(f"FAIL missing {path}")
            return 1
    service = Service()
    scratch = tempfile.mkdtemp(prefix="pc-durability-")
    try:
        tool = Tool(admin, shim, service, scratch)
        for name in chosen:
            SCENARIOS[name](tool)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

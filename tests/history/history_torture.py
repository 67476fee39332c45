#!/usr/bin/env python3
"""The history's torture run: rkx-cli against rkx-sim and a real PostgreSQL server, one job
per run, each run with a random fault, then a check that nothing a run kept was lost.

Started by history_torture.sh, which runs the server (its own data folder, a Unix socket)
and this driver as the same unprivileged user. Faults, one per run, chosen at random:
  kill-cli       rkx-cli killed with SIGKILL at a random moment of its job
  damage-page    a random page of history.sqlite overwritten before the run
  server-stop    the server stopped (pg_ctl stop -m fast) at a random moment
  server-freeze  the server and its sessions frozen with SIGSTOP at a random moment
  server-kill    the server and its sessions killed with SIGKILL at a random moment
  server-lock    the points table locked by another session at a random moment
  read-only      the history's folder made read-only for the run
  none           nothing
The server, the folder and the table are brought back after each run. At the end every
point a run reported as kept (RKX_HISTORY_TRACE) must be in the local file or on the
server, on the server once and in the order it was kept; no run may have outlived its
job's result by more than 2 s; the port must have opened right after every run.
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import threading
import time

FAULTS = ["none", "kill-cli", "damage-page", "server-stop", "server-freeze", "server-kill",
          "server-lock", "read-only"]
TIMED = ["kill-cli", "server-stop", "server-freeze", "server-kill", "server-lock"]
JOBS = ["upload", "download", "lock"]
EXIT_LIMIT_S = 2.0
PAGE = 4096


class Server:
    def __init__(self, a):
        self.bin, self.data, self.sockets, self.port, self.db = (a.pg_bin, a.pg_data,
                                                                 a.pg_sockets, a.pg_port, a.pg_db)
        self.log = a.pg_log
        self.locker = None

    def psql(self, sql, timeout=10):
        done = subprocess.run([f"{self.bin}/psql", "-X", "-q", "-At", "-h", self.sockets, "-p",
                               str(self.port), "-d", self.db, "-c", sql],
                              capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise RuntimeError(done.stderr.strip())
        return [line for line in done.stdout.splitlines() if line]

    def pids(self):
        try:
            with open(f"{self.data}/postmaster.pid") as f:
                master = int(f.readline())
        except (OSError, ValueError):
            return []
        found = [master]
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == master:
                    found.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
        return found

    def signal_all(self, sig):
        for pid in self.pids():
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass

    def pg_ctl(self, *args):
        return subprocess.run([f"{self.bin}/pg_ctl", "-D", self.data, *args],
                              capture_output=True, text=True).returncode

    def running(self):
        return self.pg_ctl("status") == 0

    def start(self):
        for _ in range(100):
            if self.running():
                return
            if self.pg_ctl("-l", self.log, "-w", "start") == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("the server does not start again")

    def lock_table(self):
        # Holds the lock until bring_back ends the session.
        self.locker = subprocess.Popen(
            [f"{self.bin}/psql", "-X", "-q", "-h", self.sockets, "-p", str(self.port), "-d",
             self.db, "-c", "set application_name = 'rkx-torture-lock'",
             "-c", "begin; lock table points in access exclusive mode; select pg_sleep(60);"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def bring_back(self, fault):
        if fault == "server-freeze":
            self.signal_all(signal.SIGCONT)
        elif fault == "server-kill":
            for _ in range(100):
                if not any(os.path.exists(f"/proc/{p}") for p in self.pids()):
                    break
                time.sleep(0.05)
        elif fault == "server-lock" and self.locker:
            try:
                self.psql("select pg_terminate_backend(pid) from pg_stat_activity"
                          " where application_name = 'rkx-torture-lock'")
            except (RuntimeError, subprocess.TimeoutExpired):
                pass
            self.locker.kill()
            self.locker.wait()
            self.locker = None
        self.start()


def damage_page(path, rng):
    size = os.path.getsize(path)
    pages = max(1, size // PAGE)
    page = rng.randrange(pages)
    with open(path, "r+b") as f:
        f.seek(page * PAGE)
        f.write(bytes(rng.randrange(256) for _ in range(PAGE)))
    return page + 1


def port_opens(link):
    try:
        fd = os.open(os.path.realpath(link), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    except OSError:
        return False
    os.close(fd)
    return True


def local_ids(path):
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=2)
        ids = {row[0] for row in db.execute("select id from points")}
        db.close()
        return ids
    except sqlite3.Error:
        return set()


def run_job(a, job, env, fault, server, rng, typical):
    """Runs one job; returns (result_time, exit_time, killed, exit_code, errors, landed).
    A timed fault comes at a random moment of the job's usual length and the sharing
    after it; `landed` says whether the program was still running when it came."""
    files = {"upload": [os.path.join(a.work, "up.Rkx")],
             "download": [a.download_file], "lock": []}
    argv = [a.cli, "--port", a.port, "--timeout", "5", job, *files[job]]
    started = time.monotonic()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    result_time = [None]
    errors = []

    def read_out():
        for line in proc.stdout:
            if line.strip() and result_time[0] is None:
                result_time[0] = time.monotonic()

    def read_err():
        for line in proc.stderr:
            errors.append(line.decode(errors="replace").rstrip())

    readers = [threading.Thread(target=read_out), threading.Thread(target=read_err)]
    for r in readers:
        r.start()
    killed = False
    landed = False
    if fault == "kill-cli" or fault.startswith("server-"):
        at = started + rng.uniform(0.0, 1.1) * typical
        while time.monotonic() < at and proc.poll() is None:
            time.sleep(0.005)
        landed = proc.poll() is None
        if fault == "kill-cli":
            if proc.poll() is None:
                proc.kill()
                killed = True
        elif fault == "server-stop":
            server.pg_ctl("-m", "fast", "-w", "stop")
        elif fault == "server-freeze":
            server.signal_all(signal.SIGSTOP)
        elif fault == "server-kill":
            server.signal_all(signal.SIGKILL)
        elif fault == "server-lock":
            server.lock_table()
    try:
        code = proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = proc.wait()
        errors.append("HUNG: killed after 60 s")
    exit_time = time.monotonic()
    for r in readers:
        r.join()
    return result_time[0], exit_time, killed, code, errors, landed


def main():
    p = argparse.ArgumentParser()
    for name in ["sim", "cli", "work", "pg-bin", "pg-data", "pg-sockets", "pg-db", "pg-log"]:
        p.add_argument("--" + name, required=True)
    p.add_argument("--pg-port", type=int, required=True)
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--seed", type=int, default=int(time.time()))
    a = p.parse_args()
    rng = random.Random(a.seed)
    server = Server(a)
    bench = os.path.dirname(a.cli)
    history = os.path.join(bench, "history.sqlite")
    trace = os.path.join(a.work, "kept.trace")
    a.port = os.path.join(a.work, "port")
    a.download_file = os.path.join(a.work, "down.Rkx")
    with open(os.path.join(bench, "history.ini"), "w") as f:
        f.write(f"[shared]\nserver=postgresql:///{a.pg_db}?host={a.pg_sockets}&port={a.pg_port}\n")
    env = dict(os.environ, RKX_HISTORY_TRACE=trace,
               XDG_DATA_HOME=os.path.join(a.work, "no-data"))
    # No other folder for the history when the program's is read-only.
    os.makedirs(env["XDG_DATA_HOME"], exist_ok=True)
    os.chmod(env["XDG_DATA_HOME"], 0o555)
    sim = start_sim(a)
    try:
        # A file to download, from the simulator itself.
        subprocess.run([a.cli, "--port", a.port, "upload", a.download_file], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        code, sim = torture(a, rng, server, bench, history, trace, env, sim)
        return code
    finally:
        sim.terminate()
        sim.wait()
        os.chmod(bench, 0o755)


def start_sim(a):
    if os.path.lexists(a.port):
        os.remove(a.port)
    sim = subprocess.Popen([a.sim, "--link", a.port, "--serial", "T0RT25"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(a.port):
            break
        time.sleep(0.05)
    return sim


def restart_sim(a, sim):
    sim.terminate()
    sim.wait()
    return start_sim(a)


def torture(a, rng, server, bench, history, trace, env, sim):
    counts = {f: 0 for f in FAULTS}
    landed_counts = {f: 0 for f in FAULTS}
    durations = []
    worst_exit = 0.0
    port_failures = []
    hung = []
    job_failures = 0
    kill_held = 0
    at_risk = set()  # kept, not on the server when a page was spoilt
    log = open(os.path.join(a.work, "runs.log"), "w")
    for run in range(1, a.runs + 1):
        fault = rng.choice(FAULTS)
        job = rng.choice(JOBS)
        counts[fault] += 1
        note = ""
        if fault == "damage-page" and os.path.exists(history):
            reported = read_trace(trace)
            try:
                on_server = set(server.psql("select id from points"))
            except (RuntimeError, subprocess.TimeoutExpired):
                on_server = set()
            at_risk |= {i for i, _ in reported} - on_server
            note = f"page {damage_page(history, rng)}"
        if fault == "read-only":
            os.chmod(bench, 0o555)
        typical = sorted(durations)[len(durations) // 2] if durations else 1.0
        started = time.monotonic()
        result, ended, killed, code, errors, landed = run_job(a, job, env, fault, server, rng,
                                                              typical)
        if fault == "none" and code == 0:
            durations = (durations + [ended - started])[-20:]
        if landed:
            landed_counts[fault] += 1
        if fault == "read-only":
            os.chmod(bench, 0o755)
        if fault.startswith("server-"):
            server.bring_back(fault)
        delay = ended - result if result is not None and not killed else 0.0
        worst_exit = max(worst_exit, delay)
        if any(e.startswith("HUNG") for e in errors):
            hung.append(run)
        if not killed and code != 0:
            job_failures += 1
        if not port_opens(a.port):
            if killed:
                # The kernel keeps a terminal's exclusive mode until its last close, and the
                # simulator holds the other end of its pseudo-terminal for ever; a real port
                # is let go with the killed program's last descriptor. A fresh simulator
                # stands in for that.
                kill_held += 1
                sim = restart_sim(a, sim)
            else:
                port_failures.append(run)
        log.write(f"run {run}: {job} {fault} {note} {'landed' if landed else ''} exit {code}"
                  f" delay {delay:.2f} took {ended - started:.2f}\n")
        for e in errors:
            log.write(f"    {e}\n")
    # Everything still waiting goes now, with the server healthy.
    for _ in range(3):
        subprocess.run([a.cli, "--port", a.port, "lock"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log.close()

    reported = read_trace(trace)
    local = local_ids(history)
    rows = [r.split("|") for r in server.psql("select id, utc from points order by seq")]
    on_server = [r[0] for r in rows]
    server_ids = set(on_server)
    duplicates = len(on_server) - len(server_ids)
    duplicates += len(server.psql("select id from points group by id having count(*) > 1"))
    reported_ids = {i for i, _ in reported}
    missing = [i for i, _ in reported if i not in local and i not in server_ids]
    destroyed = [i for i in missing if i in at_risk]
    lost = [i for i in missing if i not in at_risk]
    ours = [r[1] for r in rows if r[0] in reported_ids]
    out_of_order = sum(1 for x, y in zip(ours, ours[1:]) if y < x)

    print(f"runs: {a.runs} (seed {a.seed})")
    print("faults (came while rkx-cli ran): " +
          ", ".join(f"{f} {n}" + (f" ({landed_counts[f]})" if f in TIMED else "")
                    for f, n in counts.items()))
    print(f"points kept: {len(reported)}; on the server: {len(reported_ids & server_ids)}; "
          f"only in the local file: {len(reported_ids - server_ids)}")
    print(f"lost: {len(lost)}")
    print(f"destroyed with a spoilt page before reaching the server: {len(destroyed)}")
    print(f"duplicates on the server: {duplicates}")
    print(f"out of order on the server: {out_of_order}")
    print(f"worst exit after the job's result: {worst_exit:.2f} s")
    print(f"port not free after a run: {len(port_failures)} {port_failures[:10]}"
          f" (after SIGKILL, exclusive mode left on the simulator's terminal: {kill_held})")
    print(f"runs that hung: {len(hung)} {hung[:10]}")
    print(f"jobs that failed (not killed): {job_failures}")
    ok = (not lost and duplicates == 0 and out_of_order == 0 and worst_exit <= EXIT_LIMIT_S
          and not port_failures and not hung)
    if not ok:
        print("FAIL; the runs: " + os.path.join(a.work, "runs.log"))
        with open(os.path.join(a.work, "runs.log")) as f:
            sys.stdout.write(f.read()[-8000:])
    return (0 if ok else 1), sim


def read_trace(path):
    try:
        with open(path) as f:
            return [tuple(line.split()) for line in f if len(line.split()) == 2]
    except OSError:
        return []


if __name__ == "__main__":
    sys.exit(main())

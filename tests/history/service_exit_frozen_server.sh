#!/usr/bin/env bash
# rkx-service sharing its history with a PostgreSQL server of its own (postgres_server.sh)
# while it polls rkx-sim; the server, every process of it, is then frozen (SIGSTOP), so
# that the sharing thread's next exchange blocks on a connection that answers nothing and
# no time-out of the server's own ends. SIGTERM must still end the program within 2 s.
# Usage: service_exit_frozen_server.sh RKX_SIM RKX_SERVICE
set -u
sim=$1 service=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${RKX_PG_READY:-}" ]; then
  set -e
  . "$here/postgres_server.sh"
  set +e
  desk=$(dirname "$service")
  copy_for_user "$service" "$work/desk"
  for f in Can_preset_RKX.mmu Language.ini; do
    [ -e "$desk/$f" ] && cp "$desk/$f" "$work/desk/"
  done
  [ "$(id -u)" -eq 0 ] && chown -R nobody: "$work/desk"
  copy_for_user "$sim" "$work"
  run env RKX_PG_READY=1 PGUSER=rkx PG_BIN="$pg_bin" PG_DATA="$data" PG_SOCKETS="$sockets" \
    PG_PORT="$port" WORK="$work" bash "$0" "$work/rkx-sim" "$work/desk/rkx-service"
  exit $?
fi

# From here on as the server's user.
set -m
. "$here/../support/line_checks.sh"
url="postgresql:///rkx_history?host=$PG_SOCKETS&port=$PG_PORT"
psql() { "$PG_BIN/psql" -X -q -At -h "$PG_SOCKETS" -p "$PG_PORT" -d rkx_history "$@"; }
master=$(head -1 "$PG_DATA/postmaster.pid")
frozen=()
simpid= toolpid=
thaw() { [ ${#frozen[@]} -gt 0 ] && kill -CONT "${frozen[@]}" 2>/dev/null; frozen=(); }
cleanup() {
  thaw
  [ -n "$toolpid" ] && kill -9 "$toolpid" 2>/dev/null
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
now_ms() { python3 -c 'import time; print(int(time.monotonic() * 1000))'; }

"$sim" --link "$WORK/port" --log "$WORK/frames.log" >/dev/null 2>&1 &
simpid=$!
wait_for 5 test -e "$WORK/port" || { echo "FAIL: the simulator did not start"; exit 1; }
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK" \
  "$service" -O --port "$WORK/port" --history "$url" >/dev/null 2>"$WORK/err" &
toolpid=$!
# The sharing's first exchange made its tables, and it keeps its session open.
tables_made() { [ "$(psql -c "select count(*) > 0 from schema_version" 2>/dev/null)" = t ]; }
polling() { [ "$(grep -c 'tool->sim' "$WORK/frames.log" 2>/dev/null)" -ge 3 ]; }
wait_for 30 tables_made ||
  { echo "FAIL: rkx-service never reached the server: $(tail -3 "$WORK/err")"; exit 1; }
wait_for 20 polling || { echo "FAIL: rkx-service never polled: $(tail -3 "$WORK/err")"; exit 1; }

# The postmaster and every backend: the sharing's open session answers nothing either.
frozen=("$master" $(ps -o pid= --ppid "$master"))
kill -STOP "${frozen[@]}"
# The sharing goes to the server every 10 s: past that, its exchange is blocked.
sleep 11
kill -0 "$toolpid" 2>/dev/null || { echo "FAIL: rkx-service ended on its own: $(tail -3 "$WORK/err")"; exit 1; }
signalled=$(now_ms)
kill -TERM "$toolpid"
if ! ended_within 5 "$toolpid"; then
  echo "FAIL: still running 5 s after SIGTERM"
  exit 1
fi
ended=$(now_ms)
wait "$toolpid"
code=$?
toolpid=
thaw
echo "rkx-service ended $((ended - signalled)) ms after SIGTERM, exit code $code"
[ $((ended - signalled)) -le 2000 ] || { echo "FAIL: over 2 s"; exit 1; }
[ "$code" = 0 ] || { echo "FAIL: exit code $code"; exit 1; }
line_opens "$WORK/port" || { echo "FAIL: the line stays locked"; exit 1; }
echo "passed"

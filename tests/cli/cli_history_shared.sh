#!/usr/bin/env bash
# rkx-cli with a shared history on a PostgreSQL server of its own (postgres_server.sh), over
# rkx-sim's pseudo-terminal, two benches in folders of their own: the list is the workshop's
# and a point another bench took can be exported; a locked table or a frozen server never
# holds the port or the exit (the result comes, the port is free at once, the program ends
# within 2 s of it, Ctrl+C at once); a wrong setting is told apart from an outage.
# Usage: cli_history_shared.sh RKX_SIM RKX_CLI
set -u
sim=$1 cli=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${RKX_PG_READY:-}" ]; then
  set -e
  . "$here/../history/postgres_server.sh"
  set +e
  copy_for_user "$cli" "$work/a"
  copy_for_user "$cli" "$work/b"
  copy_for_user "$sim" "$work"
  run env RKX_PG_READY=1 PGUSER=rkx PG_BIN="$pg_bin" PG_DATA="$data" PG_SOCKETS="$sockets" \
    PG_PORT="$port" WORK="$work" bash "$0" "$work/rkx-sim" "$cli"
  exit $?
fi

# From here on as the server's user.
. "$here/../support/line_checks.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
a=$WORK/a/rkx-cli b=$WORK/b/rkx-cli
url="postgresql:///rkx_history?host=$PG_SOCKETS&port=$PG_PORT"
for bench in a b; do printf '[shared]\nserver=%s\n' "$url" >"$WORK/$bench/history.ini"; done
psql() { "$PG_BIN/psql" -X -q -At -h "$PG_SOCKETS" -p "$PG_PORT" -d rkx_history "$@"; }
"$sim" --link "$WORK/port" --serial 777001 >/dev/null 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null; kill -CONT $(head -1 "$PG_DATA/postmaster.pid") 2>/dev/null' EXIT
wait_for 5 test -e "$WORK/port" || { echo "FAIL: the simulator did not start"; exit 1; }

# now_ms: the monotonic clock in milliseconds.
now_ms() { python3 -c 'import time; print(int(time.monotonic() * 1000))'; }

# One bench's point is the other's: listed by `history` and exported by its id.
"$a" --port "$WORK/port" upload "$WORK/a.Rkx" >/dev/null 2>"$WORK/a.err" || fail "upload exit $?"
grep -q "^rkx-cli:" "$WORK/a.err" && fail "a healthy server is not silent: $(cat "$WORK/a.err")"
"$b" history --json >"$WORK/b.json" 2>"$WORK/b.err" || fail "history exit $?"
id=$(python3 -c 'import json,sys; print([p["id"] for p in json.load(open(sys.argv[1])) if p["serial"]=="777001"][0])' "$WORK/b.json" 2>/dev/null)
[ -n "$id" ] || fail "bench B's list lacks bench A's point"
"$b" history export "$id" "$WORK/b.Rkx" >/dev/null 2>&1 || fail "bench B cannot export bench A's point"
cmp -s "$WORK/a.Rkx" "$WORK/b.Rkx" || fail "the exported point is not what bench A read"

# run_blocked NAME: an upload against a server in that state. The result must come, the
# port must open for another program right away, and the program must end within 2 s of
# its result (a kill as soon as the result came when "interrupt" is given: SIGTERM, since a
# shell starts its background programs with SIGINT ignored).
run_blocked() {
  local name=$1 interrupt=${2:-} started result ended pid
  rm -f "$WORK/out"
  "$a" --port "$WORK/port" --timeout 5 upload "$WORK/a2.Rkx" >"$WORK/out" 2>"$WORK/err" &
  pid=$!
  wait_for 20 grep -qs uploaded "$WORK/out" || { fail "$name: no result"; kill -9 $pid; return; }
  result=$(now_ms)
  [ -n "$interrupt" ] && kill -TERM $pid
  line_opens "$WORK/port" || fail "$name: the port is held after the result"
  ended_within 5 $pid || fail "$name: still running 5 s after its result"
  ended=$(now_ms)
  wait $pid
  [ $((ended - result)) -le ${interrupt:-2000} ] || fail "$name: ended $((ended - result)) ms after its result"
  echo "$name: ended $((ended - result)) ms after its result; $(tail -1 "$WORK/err")"
}
psql -c "set application_name = 'cli-test-lock'" \
  -c "begin; lock table points in access exclusive mode; select pg_sleep(40);" >/dev/null 2>&1 &
wait_for 5 sh -c "[ \"\$(\"$PG_BIN/psql\" -X -At -h '$PG_SOCKETS' -p $PG_PORT -d rkx_history -c \"select count(*) from pg_locks where mode = 'AccessExclusiveLock' and relation = 'points'::regclass\")\" = 1 ]" ||
  fail "the table could not be locked"
run_blocked "points table locked"
grep -q "is busy (.*lock timeout" "$WORK/err" || fail "the lock is not named: $(cat "$WORK/err")"
psql -c "select pg_terminate_backend(pid) from pg_stat_activity where application_name = 'cli-test-lock'" >/dev/null
master=$(head -1 "$PG_DATA/postmaster.pid")
kill -STOP "$master"
run_blocked "server frozen"
grep -q "did not answer in time" "$WORK/err" || fail "a frozen server is not named: $(cat "$WORK/err")"
run_blocked "server frozen, killed" 1000
grep -q "was interrupted" "$WORK/err" || fail "the kill is not named: $(cat "$WORK/err")"
kill -CONT "$master"
"$a" history --json >/dev/null 2>"$WORK/err"
grep -q "^rkx-cli:" "$WORK/err" && fail "the points that waited did not go: $(cat "$WORK/err")"
[ "$(psql -c "select count(*) from points")" = "$(psql -c "select count(distinct id) from points")" ] ||
  fail "a point twice on the server"

# A wrong setting is not an outage, and an outage still lists this computer's history.
printf '[shared]\nserver=postgresql:///no_such_db?host=%s&port=%s\n' "$PG_SOCKETS" "$PG_PORT" >"$WORK/a/history.ini"
"$a" history >/dev/null 2>"$WORK/err" || fail "history with a wrong database exit $?"
grep -q "refused this computer" "$WORK/err" || fail "a wrong database: $(cat "$WORK/err")"
printf '[shared]\nserver=%s\n' "${url/port=$PG_PORT/port=1}" >"$WORK/a/history.ini"
"$a" history >"$WORK/out" 2>"$WORK/err" || fail "history with the server away exit $?"
grep -q "is not reachable" "$WORK/err" || fail "an outage: $(cat "$WORK/err")"
grep -q 777001 "$WORK/out" || fail "the server away, the local history is not listed"
printf '[server]\nshared=%s\n' "$url" >"$WORK/a/history.ini"
"$a" history >/dev/null 2>"$WORK/err"
grep -q "history.ini names no server" "$WORK/err" || fail "a history.ini without [shared]: $(cat "$WORK/err")"

[ $failures = 0 ] && echo "passed" || exit 1

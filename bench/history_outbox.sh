#!/usr/bin/env bash
# A bench back online after a week: 10 000 points wait in its history file and go to a real
# PostgreSQL server (Debian's postgresql 15 with its default durability, its own data folder
# and Unix socket, run as "nobody" under root), sent by the desktop tool's sharing thread
# (BM_OutboxToServer). Meanwhile rkx-cli uploads from rkx-sim, and the same uploads run
# again with nothing else going on: the sending must not slow a transfer.
# Usage: bench/history_outbox.sh [BUILD_DIR]   (built with -DRKX_BUILD_BENCH=ON)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pg_bin=${RKX_PG_BIN:-/usr/lib/postgresql/15/bin}
[ -x "$pg_bin/initdb" ] || { echo "no $pg_bin/initdb: install postgresql"; exit 1; }
work=$(mktemp -d)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(runuser -u nobody --)
  chown nobody: "$work"
fi
run() { "${as_user[@]}" env HOME="$work" TMPDIR="$work" "$@"; }
data=$work/data sockets=$work/sockets port=$((55000 + RANDOM % 1000))
simpid= benchpid=
stop() {
  [ -n "$benchpid" ] && kill "$benchpid" 2>/dev/null
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
  run "$pg_bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop EXIT
run mkdir -p "$sockets"
run "$pg_bin/initdb" -D "$data" --auth=trust --username=rkx -E UTF8 >/dev/null
printf "listen_addresses = ''\nunix_socket_directories = '%s'\nport = %s\n" "$sockets" "$port" \
  >>"$data/postgresql.conf"
run "$pg_bin/pg_ctl" -D "$data" -l "$work/server.log" -w start >/dev/null
run "$pg_bin/createdb" -h "$sockets" -p "$port" -U rkx rkx_history

# Median of five uploads from rkx-sim, in seconds.
uploads() {
  local times=() t0 i
  for i in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    "$build/rkx-cli" --port "$work/port" upload "$work/up.Rkx" >/dev/null 2>&1
    times+=("$(echo "$(date +%s.%N) - $t0" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}
"$build/rkx-sim" --link "$work/port" >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 50); do [ -e "$work/port" ] && break; sleep 0.1; done

alone=$(uploads)
TMPDIR=$work RKX_BENCH_SERVER="postgresql://rkx@/rkx_history?host=$sockets&port=$port" \
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_history" --benchmark_filter=OutboxToServer \
  >"$work/outbox.txt" 2>&1 &
benchpid=$!
sleep 2  # the outbox filled, the sending under way
during=$(uploads)
wait "$benchpid" || true
benchpid=
grep -E "BM_OutboxToServer|error" "$work/outbox.txt" || cat "$work/outbox.txt"
echo "upload from rkx-sim, median of 5: ${alone} s alone, ${during} s while the outbox was sent"

#!/usr/bin/env bash
# The history's torture run (history_torture.py): RUNS runs of rkx-cli against rkx-sim and a
# PostgreSQL server of its own (Debian's postgresql 15, a data folder and a Unix socket under
# a temporary folder, as shared_history_postgres.sh starts it), each with a random fault.
# Everything runs as one unprivileged user ("nobody" under root), since PostgreSQL refuses
# root and a read-only folder means nothing to root.
# Usage: history_torture.sh RKX_SIM RKX_CLI [RUNS [SEED]]
set -euo pipefail
sim=$1 cli=$2 runs=${3:-200} seed=${4:-$(date +%s)}
here=$(cd "$(dirname "$0")" && pwd)
pg_bin=${RKX_PG_BIN:-/usr/lib/postgresql/15/bin}
[ -x "$pg_bin/initdb" ] || { echo "SKIP: no $pg_bin/initdb (scripts/install_deps.sh installs it)"; exit 77; }

work=$(mktemp -d /tmp/rkx-history-torture.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(runuser -u nobody --)
  chown nobody: "$work"
fi
chmod 700 "$work"
run() { "${as_user[@]}" env HOME="$work" TMPDIR="$work" "$@"; }

data=$work/data
sockets=$work/sockets
log=$work/server.log
port=$((55000 + RANDOM % 1000))
stop() {
  run "$pg_bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
  [ "${RKX_KEEP_TORTURE:-0}" = 1 ] && echo "kept: $work" || rm -rf "$work"
}
trap stop EXIT

run mkdir -p "$sockets" "$work/bench"
run "$pg_bin/initdb" -D "$data" --auth=trust --username=rkx -E UTF8 >/dev/null
cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$sockets'
port = $port
fsync = off
CONF
run "$pg_bin/pg_ctl" -D "$data" -l "$log" -w start >/dev/null
run "$pg_bin/createdb" -h "$sockets" -p "$port" -U rkx rkx_history

# The programs where the unprivileged user can run them; a build keeps its history beside
# the program, so the bench's folder is rkx-cli's.
cp "$sim" "$work/rkx-sim"
cp "$cli" "$work/bench/rkx-cli"
chmod 755 "$work/rkx-sim" "$work/bench/rkx-cli"
[ "$(id -u)" -eq 0 ] && chown -R nobody: "$work/bench" "$work/rkx-sim"
run env PGUSER=rkx python3 "$here/history_torture.py" --sim "$work/rkx-sim" \
  --cli "$work/bench/rkx-cli" --work "$work" --runs "$runs" --seed "$seed" \
  --pg-bin "$pg_bin" --pg-data "$data" --pg-sockets "$sockets" --pg-port "$port" \
  --pg-db rkx_history --pg-log "$log"

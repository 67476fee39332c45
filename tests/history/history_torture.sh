#!/usr/bin/env bash
# The history's torture run (history_torture.py): RUNS runs of rkx-cli against rkx-sim and a
# PostgreSQL server of its own (postgres_server.sh), each with a random fault. Everything
# runs as one unprivileged user ("nobody" under root), since PostgreSQL refuses root and a
# read-only folder means nothing to root. RKX_KEEP_PG_WORK=1 keeps the folder with the
# runs' log (runs.log) and the server's.
# Usage: history_torture.sh RKX_SIM RKX_CLI [RUNS [SEED]]
set -euo pipefail
sim=$1 cli=$2 runs=${3:-200} seed=${4:-$(date +%s)}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/postgres_server.sh"
run mkdir -p "$work/bench"

# The programs where the unprivileged user can run them; a build keeps its history beside
# the program, so the bench's folder is rkx-cli's.
cp "$sim" "$work/rkx-sim"
cp "$cli" "$work/bench/rkx-cli"
chmod 755 "$work/rkx-sim" "$work/bench/rkx-cli"
if [ "$(id -u)" -eq 0 ]; then chown -R nobody: "$work/bench" "$work/rkx-sim"; fi
run env PGUSER=rkx python3 "$here/history_torture.py" --sim "$work/rkx-sim" \
  --cli "$work/bench/rkx-cli" --work "$work" --runs "$runs" --seed "$seed" \
  --pg-bin "$pg_bin" --pg-data "$data" --pg-sockets "$sockets" --pg-port "$port" \
  --pg-db rkx_history --pg-log "$log"

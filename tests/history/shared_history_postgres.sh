#!/usr/bin/env bash
# Runs the history's store tests and its shared-server tests against a PostgreSQL server of
# their own: Debian's postgresql 15, a data folder under a temporary folder, a Unix socket
# only (listen_addresses=''), stopped and removed again at the end. PostgreSQL refuses to run
# as root, and a read-only file means nothing to root, so under root both the server and the
# tests run as the unprivileged user "nobody".
# Usage: shared_history_postgres.sh HISTORY_STORE_TEST HISTORY_SHARING_TEST
set -euo pipefail
store_test=$1
sharing_test=$2
pg_bin=${RKX_PG_BIN:-/usr/lib/postgresql/15/bin}

missing=()
for p in postgresql libqt6sql6-psql libqt6sql6-sqlite sqlite3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] || pgrep -x apt-get >/dev/null || pgrep -x apt >/dev/null; then
    echo "SKIP: missing ${missing[*]} (install them with scripts/install_deps.sh)"
    exit 77
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
[ -x "$pg_bin/initdb" ] || { echo "SKIP: no $pg_bin/initdb"; exit 77; }

work=$(mktemp -d /tmp/rkx-history-pg.XXXXXX)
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
port=$((54000 + RANDOM % 1000))
stop() {
  run "$pg_bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop EXIT

run mkdir -p "$sockets"
run "$pg_bin/initdb" -D "$data" --auth=trust --username=rkx -E UTF8 >/dev/null
cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$sockets'
port = $port
fsync = off
CONF
run "$pg_bin/pg_ctl" -D "$data" -l "$log" -w start >/dev/null
run "$pg_bin/createdb" -h "$sockets" -p "$port" -U rkx rkx_history

# The binaries are copied where the unprivileged user can run them.
cp "$store_test" "$sharing_test" "$work/"
chmod 755 "$work/$(basename "$store_test")" "$work/$(basename "$sharing_test")"
export PGUSER=rkx
run env PGUSER=rkx "$work/$(basename "$store_test")"
run env PGUSER=rkx RKX_PG_BIN="$pg_bin" RKX_PG_DATA="$data" RKX_PG_LOG="$log" \
  RKX_PG_SOCKET_DIR="$sockets" RKX_PG_PORT="$port" RKX_PG_DATABASE=rkx_history \
  "$work/$(basename "$sharing_test")"

#!/usr/bin/env bash
# Runs the history's store tests and its shared-server tests against a PostgreSQL server of
# their own (postgres_server.sh), as the unprivileged user "nobody" under root.
# Usage: shared_history_postgres.sh HISTORY_STORE_TEST HISTORY_SHARING_TEST
set -euo pipefail
store_test=$1
sharing_test=$2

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
. "$(dirname "$0")/postgres_server.sh"

# The binaries are copied where the unprivileged user can run them.
cp "$store_test" "$sharing_test" "$work/"
chmod 755 "$work/$(basename "$store_test")" "$work/$(basename "$sharing_test")"
export PGUSER=rkx
run env PGUSER=rkx "$work/$(basename "$store_test")"
run env PGUSER=rkx RKX_PG_BIN="$pg_bin" RKX_PG_DATA="$data" RKX_PG_LOG="$log" \
  RKX_PG_SOCKET_DIR="$sockets" RKX_PG_PORT="$port" RKX_PG_DATABASE=rkx_history \
  "$work/$(basename "$sharing_test")"

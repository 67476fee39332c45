# Sourced by the scripts that need a PostgreSQL server of their own: Debian's postgresql 15,
# a data folder under a temporary folder, a Unix socket only (listen_addresses=''), a
# database rkx_history owned by the role rkx, stopped and removed again however the script
# ends. PostgreSQL refuses to run as root, and a read-only file means nothing to root, so
# under root the server, and whatever the script runs with `run`, runs as "nobody".
# Sets: pg_bin, work, data, sockets, log, port; defines run (as that user, HOME=$work).
# Exits 77 (skipped) without the server's programs.
pg_bin=${RKX_PG_BIN:-/usr/lib/postgresql/15/bin}
[ -x "$pg_bin/initdb" ] || { echo "SKIP: no $pg_bin/initdb (scripts/install_deps.sh installs it)"; exit 77; }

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
port=$((54000 + RANDOM % 2000))
stop_server() {
  run "$pg_bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
  [ "${RKX_KEEP_PG_WORK:-0}" = 1 ] && echo "kept: $work" || rm -rf "$work"
}
trap stop_server EXIT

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

# copy_for_user FILE FOLDER: the program copied where that user can run it.
copy_for_user() {
  mkdir -p "$2"
  cp "$1" "$2/"
  chmod 755 "$2/$(basename "$1")"
  [ "$(id -u)" -eq 0 ] && chown -R nobody: "$2"
  return 0
}

#!/usr/bin/env bash
# The workshop's shared history from a Windows bench under Wine, against Debian's PostgreSQL
# over TLS on 127.0.0.1 (a test CA and a server certificate made here with openssl req; the
# server takes TLS connections with a password only, and refuses any other):
#  - rkx-cli.exe --demo from the unpacked zip, history.ini beside it, sslmode=verify-full, the
#    root certificate and the password where libpq looks on Windows
#    (%APPDATA%\postgresql\root.crt and pgpass.conf in the prefix): the points arrive, once;
#  - a wrong root certificate (PGSSLROOTCERT): refused with the reason, nothing sent in clear;
#    no password file: refused with the reason; PGPASSFILE names another file: it is read;
#  - a Linux bench (the Linux rkx-cli --demo, PGPASSFILE and PGSSLROOTCERT) and the Windows
#    bench share the one history, across the server stopped and started again: every point
#    once on the server, and each bench ends up holding them all;
#  - rkx-service.exe --demo under Xvfb: a point waiting in the bench's file goes to the
#    server as it starts, once, and the history window's foot (F8) says "Shared with" the
#    server alone (read off the screen with tesseract); with RKX_TLS_DESKTOP_OUTAGE=1 the
#    server is also stopped while it runs.
# The points are made with --demo and then marked as a real controller's (demo runs are never
# shared). The server runs from a data folder of its own as the unprivileged user "nobody"
# when run as root (PostgreSQL refuses root), and is stopped and removed at the end.
# Usage: shared_history_tls.sh [LINUX_RKX_CLI]   (default build/rkx-cli; the Linux bench is
# left out, with a message, when there is none)
set -uo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
build=$(cd "${RKX_WINDOWS_BUILD_DIR:-build-windows}" && pwd)
linux_cli=${1:-$repo/build/rkx-cli}
pg_bin=${RKX_PG_BIN:-/usr/lib/postgresql/15/bin}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip="$build/package/rkx-service-$version-win64.zip"
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$zip" ] || fail "no $zip: run scripts/package_windows.sh"
[ -x "$pg_bin/initdb" ] || fail "no $pg_bin/initdb (postgresql, scripts/install_deps.sh)"
for tool in Xvfb xdotool xwd xwdtopnm tesseract openssl sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/build_windows.sh installs it)"
done
# Only what each step gives: none of the caller's PostgreSQL settings.
unset PGHOST PGHOSTADDR PGPORT PGDATABASE PGUSER PGPASSWORD PGPASSFILE PGSSLMODE \
  PGSSLROOTCERT PGSSLCERT PGSSLKEY PGSERVICE PGSERVICEFILE PGCONNECT_TIMEOUT

work=$(mktemp -d)
chmod 755 "$work"
as_server=()
if [ "$(id -u)" -eq 0 ]; then as_server=(runuser -u nobody --); fi
pg=$work/pg
mkdir -p "$pg/sockets"
[ ${#as_server[@]} -gt 0 ] && chown -R nobody: "$pg"
chmod 700 "$pg"
server() { "${as_server[@]}" env HOME="$pg" "$@"; }
sql() {
  server "$pg_bin/psql" -X -q -h "$pg/sockets" -p "$port" -U rkxadmin -d rkx_history -tAc "$1"
}

# --- Certificates, made for this run ---------------------------------------------------------
ca() {  # NAME: a self-signed CA NAME.crt / NAME.key
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=R-KX test $1" \
    -keyout "$work/$1.key" -out "$work/$1.crt" 2>/dev/null || fail "openssl req ($1)"
}
ca ca
ca other-ca
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$pg/server.key" \
  -out "$work/server.csr" 2>/dev/null || fail "openssl req (server)"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" \
  -CAcreateserial -days 2 -out "$pg/server.crt" \
  -extfile <(printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n') \
  2>/dev/null || fail "openssl x509 (server)"
[ ${#as_server[@]} -gt 0 ] && chown nobody: "$pg/server.key" "$pg/server.crt"
chmod 600 "$pg/server.key"

# --- The server: TLS with a password on 127.0.0.1, the Unix socket for the test itself ------
server "$pg_bin/initdb" -D "$pg/data" --auth-local=trust --auth-host=reject \
  --username=rkxadmin -E UTF8 >/dev/null || fail "initdb"
port=
for _ in $(seq 50); do
  p=$((55000 + RANDOM % 5000))
  ss -Htln "sport = :$p" | grep -q . || { port=$p; break; }
done
[ -n "$port" ] || fail "no free port"
cat >>"$pg/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$pg/sockets'
ssl = on
ssl_cert_file = '$pg/server.crt'
ssl_key_file = '$pg/server.key'
password_encryption = 'scram-sha-256'
log_connections = on
log_disconnections = on
fsync = off
CONF
cat >"$pg/data/pg_hba.conf" <<HBA
local all all trust
hostssl all all 127.0.0.1/32 scram-sha-256
hostnossl all all 127.0.0.1/32 reject
HBA
log=$pg/server.log
start_server() { server "$pg_bin/pg_ctl" -D "$pg/data" -l "$log" -w start >/dev/null || fail "server start: $(tail -5 "$log")"; }
stop_server() { server "$pg_bin/pg_ctl" -D "$pg/data" -m fast -w stop >/dev/null; }

appdata=
cleanup() {
  [ -n "${rkx_service_pid:-}" ] && kill "$rkx_service_pid" 2>/dev/null
  [ -n "${xvfbpid:-}" ] && kill "$xvfbpid" 2>/dev/null
  wait 2>/dev/null
  [ -n "$appdata" ] && rm -rf "$appdata/postgresql"
  [ -n "$appdata" ] && [ -d "$work/appdata-postgresql" ] && mv "$work/appdata-postgresql" "$appdata/postgresql"
  rkx_wine_session_end
  server "$pg_bin/pg_ctl" -D "$pg/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
start_server
password=$(openssl rand -hex 16)
server "$pg_bin/psql" -X -q -h "$pg/sockets" -p "$port" -U rkxadmin -d postgres \
  -c "CREATE ROLE tech LOGIN PASSWORD '$password'" -c "CREATE DATABASE rkx_history OWNER tech" ||
  fail "roles"
echo "== server on 127.0.0.1:$port with TLS"

# --- Wine: a display first (Wine's desktop keeps the one it found), then the session --------
display=:$((140 + RANDOM % 50))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfbpid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
source scripts/wine_env.sh
rkx_wine_session
trap cleanup EXIT  # the session set its own
unset WINEPATH QT_PLUGIN_PATH
export QT_QPA_PLATFORM=offscreen

# The Windows bench: the zip unpacked, history.ini beside the programs.
unzip -q "$zip" -d "$work"
wdir=$work/rkx-service-$version-win64
address="postgresql://tech@127.0.0.1:$port/rkx_history?sslmode=verify-full"
printf '[shared]\r\nserver=%s\r\n' "$address" >"$wdir/history.ini"
# libpq's own places on Windows: %APPDATA%\postgresql\root.crt and pgpass.conf.
appdata=$("$rkx_wine" winepath -u "$("$rkx_wine" cmd /c 'echo %APPDATA%' | tr -d '\r')" | tr -d '\r')
[ -d "$appdata" ] || fail "no %APPDATA% in the prefix ($appdata)"
[ -d "$appdata/postgresql" ] && mv "$appdata/postgresql" "$work/appdata-postgresql"
mkdir -p "$appdata/postgresql"
cp "$work/ca.crt" "$appdata/postgresql/root.crt"
printf '127.0.0.1:%s:rkx_history:tech:%s\r\n' "$port" "$password" >"$appdata/postgresql/pgpass.conf"

# The Linux bench: its own folder, PGPASSFILE and PGSSLROOTCERT.
linux=
if [ -x "$linux_cli" ]; then
  linux=$work/linux
  mkdir -p "$linux/home"
  cp "$linux_cli" "$linux/rkx-cli"
  printf '[shared]\nserver=%s\n' "$address" >"$linux/history.ini"
  printf '127.0.0.1:%s:rkx_history:tech:%s\n' "$port" "$password" >"$linux/pgpass"
  chmod 600 "$linux/pgpass"
else
  echo "== no Linux rkx-cli at $linux_cli (RKX_BUILD_TARGETS=rkx-cli scripts/build.sh): the Linux bench is left out"
fi

step=0
# Runs against the simulator are marked "demo" and never go to a shared server; this test
# makes its points with --demo, so each job's points are then marked as a real controller's
# would be, and a second job (a lock) makes the exchange that sends them.
undemo() { sqlite3 "$1/history.sqlite" "UPDATE points SET demo = 0" || fail "sqlite3 $1"; }
# wcli ARGS...: a job with rkx-cli.exe on the Windows bench, then the exchange; the job's
# words in $out, both runs' complaints in $err.
wcli() {
  step=$((step + 1))
  out=$work/w$step.out err=$work/w$step.err
  "$rkx_wine" "$wdir/rkx-cli.exe" "$@" >"$out" 2>"$err"
  local rc=$?
  undemo "$wdir"
  "$rkx_wine" "$wdir/rkx-cli.exe" --demo lock >/dev/null 2>>"$err"
  sed -i 's/\r$//' "$out" "$err"
  return $rc
}
lcli() {
  step=$((step + 1))
  out=$work/l$step.out err=$work/l$step.err
  local bench=(env USER=linux-bench HOME="$linux/home" PGPASSFILE="$linux/pgpass"
    PGSSLROOTCERT="$work/ca.crt" "$linux/rkx-cli")
  "${bench[@]}" "$@" >"$out" 2>"$err"
  local rc=$?
  undemo "$linux"
  "${bench[@]}" --demo lock >/dev/null 2>>"$err"
  return $rc
}
shared_all() { ! grep -q 'the history server' "$err" || fail "$1: $(cat "$err")"; }
waits() {  # WHAT REASON: the job went, its points wait, the reason is given
  grep -qE 'the history server .* (is not reachable|refused this computer) \(.*\)[^;]*; [0-9]+ point\(s\) wait in' "$err" ||
    fail "$1: no waiting points with a reason: $(cat "$err")"
  grep -qi -- "$2" "$err" || fail "$1: the reason is not '$2': $(cat "$err")"
  echo "   $1: $(grep 'the history server' "$err" | tail -1)"
}
# The ids of the points a bench holds: the Linux bench's (its USER), the Windows bench's
# (any other user: Wine's own user name, which also names the prefix's profile) or all.
ids() {  # win|lin linux-bench|windows|all
  # Read from the bench's own file: `rkx-cli history` would share first.
  local file=$wdir/history.sqlite where=
  [ "$1" = lin ] && file=$linux/history.sqlite
  case $2 in
    linux-bench) where="WHERE user_name = 'linux-bench'" ;;
    windows) where="WHERE user_name <> 'linux-bench'" ;;
  esac
  sqlite3 -readonly "$file" "SELECT id FROM points WHERE demo = 0 ${where/WHERE/AND}"
}
server_ids() {  # linux-bench|windows|all
  case $1 in
    linux-bench) sql "SELECT id FROM points WHERE user_name = 'linux-bench'" ;;
    windows) sql "SELECT id FROM points WHERE user_name <> 'linux-bench'" ;;
    *) sql "SELECT id FROM points" ;;
  esac
}
same() {  # WHAT A B: two lists of ids, the same once sorted
  diff <(sort <<<"$2") <(sort <<<"$3") >/dev/null ||
    fail "$1: $(diff <(sort <<<"$2") <(sort <<<"$3") | head -5)"
}
mark_log() { logmark=$(wc -l <"$log"); }
log_since() { tail -n +$((logmark + 1)) "$log"; }

# --- The Windows bench over TLS --------------------------------------------------------------
mark_log
wcli --demo upload "$work/w.Rkx" || fail "upload exit $?: $(cat "$err")"
shared_all "the first upload"
mine=$(ids win windows)
[ -n "$mine" ] || fail "the upload left no point"
same "the server holds the Windows bench's points (rkx-cli said: $(cat "$err" "$out"); the server: $(log_since | grep -v rkxadmin))" "$(server_ids windows)" "$mine"
[ "$(sql 'SELECT count(*) - count(DISTINCT id) FROM points')" = 0 ] || fail "a point twice"
log_since | grep -q 'connection authorized: user=tech database=rkx_history.*SSL enabled' ||
  fail "no TLS connection in the server's log: $(log_since | tail -5)"
grep -rqF "$password" "$wdir" && fail "the password is in the bench's folder"
echo "== Windows bench: verify-full with %APPDATA%\\postgresql\\root.crt and pgpass.conf, $(wc -l <<<"$mine") point(s) arrived once"

# A root certificate that did not sign the server's: refused before anything is said.
mark_log
before=$(sql 'SELECT count(*) FROM points')
PGSSLROOTCERT="$(rkx_windows_path "$work")\\other-ca.crt" wcli --demo lock ||
  fail "a refused server must not fail the job: exit $?"
waits "a wrong root certificate" "certificate verify failed"
[ "$(sql 'SELECT count(*) FROM points')" = "$before" ] || fail "a point went past a refused certificate"
log_since | grep -q 'could not accept SSL connection' || fail "the server saw no refused handshake: $(log_since)"
log_since | grep -q 'no encryption' && fail "something reached the server in clear: $(log_since)"
log_since | grep -q 'connection authorized: user=tech' && fail "a connection was authorized: $(log_since)"
echo "== wrong root certificate: refused with the reason, nothing in clear"

# No password file: refused with libpq's reason; PGPASSFILE names one elsewhere.
mv "$appdata/postgresql/pgpass.conf" "$work/pgpass.conf"
wcli --demo lock || fail "a refused password must not fail the job: exit $?"
waits "no password" "password"
PGPASSFILE="$(rkx_windows_path "$work")\\pgpass.conf" wcli --demo lock || fail "exit $?"
shared_all "PGPASSFILE"
mv "$work/pgpass.conf" "$appdata/postgresql/pgpass.conf"
same "the waiting points went with PGPASSFILE" "$(server_ids windows)" "$(ids win windows)"
echo "== password: none is refused with the reason; PGPASSFILE is read"

# --- A Linux bench beside it, and a server that goes away -----------------------------------
if [ -n "$linux" ]; then
  # The log check above sees a connection in clear: a bench set to send without TLS is
  # turned away, and the log says so.
  mark_log
  sed -i 's/sslmode=verify-full/sslmode=disable/' "$linux/history.ini"
  lcli --demo lock || fail "Linux: a refused connection must not fail the job: exit $?"
  waits "a bench without TLS" "no encryption"
  log_since | grep -q 'no encryption' || fail "the server's log shows no connection in clear"
  sed -i 's/sslmode=disable/sslmode=verify-full/' "$linux/history.ini"
  lcli --demo upload "$work/l.Rkx" || fail "Linux upload exit $?: $(cat "$err")"
  shared_all "the Linux bench"
  same "the Linux bench took the Windows bench's points" \
    "$(ids lin windows)" "$(server_ids windows)"
fi
stop_server
wcli --demo lock || fail "a server away must not fail the job: exit $?"
waits "the server stopped" "connect"
if [ -n "$linux" ]; then
  lcli --demo lock || fail "Linux: a server away must not fail the job: exit $?"
  waits "the server stopped (Linux)" "connect"
fi
start_server
wcli --demo lock || fail "exit $?"
shared_all "the server back"
if [ -n "$linux" ]; then
  lcli --demo lock || fail "exit $?"
  shared_all "the server back (Linux)"
  wcli --demo lock || fail "exit $?"  # takes the Linux bench's last points
  shared_all "the last exchange"
  same "every Linux point on the server, once" "$(server_ids linux-bench)" "$(ids lin linux-bench)"
fi
same "every Windows point on the server, once" "$(server_ids windows)" "$(ids win windows)"
same "the Windows bench holds the whole history" "$(server_ids all)" "$(ids win all)"
[ "$(sql 'SELECT count(*) - count(DISTINCT id) FROM points')" = 0 ] || fail "a point twice"
echo "== across the server stopped and started: $(sql 'SELECT count(*) FROM points') point(s) on the server, each once${linux:+, from both benches}"

# --- The desktop program: its point goes, and the history window's foot says so ------------
# A point waiting in the bench's file (the last lock's, marked as a real controller's): the
# program sends it as it starts.
undemo "$wdir"
before=$(sql "SELECT count(*) FROM points")
local_before=$(sqlite3 -readonly "$wdir/history.sqlite" "SELECT count(*) FROM points")
rkx_wine_service_demo "$wdir" "$work/service.out" || fail "$rkx_service_problem"
window=$rkx_service_window
for _ in $(seq 300); do
  [ "$(sql "SELECT count(*) FROM points")" -gt "$before" ] && break
  sleep 0.1
done
[ "$(sql "SELECT count(*) FROM points")" -gt "$before" ] || fail "the waiting point did not go when the program started"
# The demo's connect has read the controller (its point is kept): F8 then shows its points.
for _ in $(seq 300); do
  [ "$(sqlite3 -readonly "$wdir/history.sqlite" "SELECT count(*) FROM points")" -gt "$local_before" ] && break
  sleep 0.1
done
# RKX_TLS_DESKTOP_OUTAGE=1 also stops the server while the program runs: the next point
# (Alt+S reads the controller again) must wait, the history window (F8) say so and why, and
# the point go once when the server is back. Not in CI yet: under Wine the program's
# sharing rounds stop after the first one back in about half the runs (an open fault of the
# desktop program's sharing, not of the client build).
outage=${RKX_TLS_DESKTOP_OUTAGE:-0}
before=$(sql "SELECT count(*) FROM points")
if [ "$outage" = 1 ]; then
  stop_server
  timeout 10 xdotool windowfocus --sync "$window" key alt+s || fail "xdotool could not press Alt+S"
  sleep 1
  undemo "$wdir"
fi
timeout 10 xdotool windowfocus --sync "$window" key F8 || fail "xdotool could not press F8"
history=
for _ in $(seq 100); do
  history=$(xdotool search --onlyvisible --name '^History$' 2>/dev/null | head -1)
  [ -n "$history" ] && break
  sleep 0.1
done
[ -n "$history" ] || fail "F8 opened no history window"
# The history window alone, twice the size: tesseract reads its small print reliably then.
# history_says PATTERN: within about 30 s, the window's text has PATTERN (text in $text).
history_says() {
  local _
  for _ in $(seq 15); do
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$history")"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$X" -top "$Y" -width "$WIDTH" \
      -height "$HEIGHT" | pnmscale 2 | pnmtopng >"$work/history.png" 2>/dev/null
    text=$(tesseract "$work/history.png" - 2>/dev/null)
    grep -qE "$1" <<<"$text" && return 0
  done
  cp "$work/history.png" "$build/shared_history_tls.png"
  return 1
}
if [ "$outage" = 1 ]; then
  history_says 'not yet shared' ||
    fail "the foot does not say a point waits ($build/shared_history_tls.png): $text"
  grep -q 'not reachable' <<<"$text" || fail "the foot does not say the server is not reachable: $text"
  mark_log
  start_server
fi
# The foot's line alone: the list marks the program's own demo runs "not yet shared".
history_says 'Shared with postgres' && ! grep 'Shared with' <<<"$text" | grep -q 'not yet shared' ||
  fail "the history window's foot does not say 'Shared with' alone ($build/shared_history_tls.png): $text
the server's log since: $(log_since)"
if [ "$outage" = 1 ]; then
  [ "$(sql "SELECT count(*) FROM points")" -gt "$before" ] || fail "the waiting point did not arrive"
fi
same "the desktop program's points on the server, once" "$(server_ids windows)" "$(ids win windows)"
if [ -n "$linux" ]; then
  grep -q 'linux-bench' <<<"$text" || fail "the desktop program does not list the Linux bench's points: $text"
fi
kill "$rkx_service_pid" 2>/dev/null
wait "$rkx_service_pid" 2>/dev/null
rkx_service_pid=
[ "$(sql 'SELECT count(*) - count(DISTINCT id) FROM points')" = 0 ] || fail "a point twice"
echo "== rkx-service.exe --demo under Xvfb: the waiting point went as it started, the history window says \"Shared with\"${linux:+ and lists the Linux bench points}${RKX_TLS_DESKTOP_OUTAGE:+ (server stopped mid-run: $outage)}"
echo "shared history over TLS under Wine: passed"

#!/usr/bin/env bash
# The engine over a real serial line against a misbehaving simulator: the simulator
# vanishes at every request of an upload and of a download, floods the line with garbage,
# answers late or one byte at a time. rkx-cli must report a communication failure (exit 3)
# without leaving a half-written file, and succeed again once the simulator is back.
set -u
sim=$1 cli=$2
dir=$(mktemp -d)
simpid=
trap '[ -n "$simpid" ] && kill $simpid 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

start_sim() {
  [ -n "$simpid" ] && { kill $simpid 2>/dev/null; wait $simpid 2>/dev/null; }
  rm -f "$dir/port"
  "$sim" --link "$dir/port" "$@" >/dev/null 2>&1 &
  simpid=$!
  for _ in $(seq 50); do [ -e "$dir/port" ] && return; sleep 0.1; done
  echo "FAIL: simulator did not start"; exit 1
}
fail() { echo "FAIL: $*"; exit 1; }
failures=0

start_sim
"$cli" --port "$dir/port" upload "$dir/good.Rkx" 2>/dev/null || fail "baseline upload"

# An upload is 11 requests before its first live-data request; a download 29 up to "R".
for n in $(seq 1 11); do
  start_sim --vanish-at "$n"
  "$cli" --port "$dir/port" --timeout 15 upload "$dir/up$n.Rkx" >/dev/null 2>&1
  code=$?
  [ $code = 3 ] || { echo "upload vanishing at request $n: exit $code"; failures=$((failures + 1)); }
  [ -e "$dir/up$n.Rkx" ] && { echo "upload vanishing at request $n left a file"; failures=$((failures + 1)); }
  ls "$dir" | grep -q '\.tmp' && { echo "temporary file left behind"; failures=$((failures + 1)); }
done
for n in $(seq 1 29); do
  start_sim --vanish-at "$n"
  "$cli" --port "$dir/port" --timeout 15 download "$dir/good.Rkx" >/dev/null 2>&1
  code=$?
  [ $code = 3 ] || { echo "download vanishing at request $n: exit $code"; failures=$((failures + 1)); }
done

# Back again: the same tool connects at once.
start_sim
"$cli" --port "$dir/port" upload "$dir/again.Rkx" 2>/dev/null || fail "upload after the simulator came back"
cmp -s "$dir/good.Rkx" "$dir/again.Rkx" || fail "settings differ after reconnecting"

# Occasional garbage: the protocol has no framing to resynchronise on, so a stray byte at
# the wrong moment costs a retry; the run must end in the usual way, never hang or crash.
start_sim --garbage-every 100
"$cli" --port "$dir/port" --timeout 60 download "$dir/good.Rkx" >/dev/null 2>&1
code=$?
[ $code = 0 ] || [ $code = 3 ] || { echo "--garbage-every 100: exit $code"; failures=$((failures + 1)); }

# Late and byte-by-byte replies: slower, still complete.
for faults in "--byte-by-byte" "--delay 300" "--split 5"; do
  start_sim $faults
  "$cli" --port "$dir/port" --timeout 60 download "$dir/good.Rkx" >/dev/null 2>&1
  code=$?
  [ $code = 0 ] || { echo "$faults: exit $code"; failures=$((failures + 1)); }
done
# A flood of garbage or a stray byte after every reply: every reply is judged bad, so the
# link must be given up in the usual way, not hang.
for faults in "--garbage-every 3" "--stray-byte"; do
  start_sim $faults
  "$cli" --port "$dir/port" --timeout 60 download "$dir/good.Rkx" >/dev/null 2>&1
  code=$?
  [ $code = 3 ] || { echo "$faults: exit $code"; failures=$((failures + 1)); }
done

[ $failures = 0 ] || fail "$failures case(s)"
echo "1 passed, 0 failed"

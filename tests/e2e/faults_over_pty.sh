#!/usr/bin/env bash
# The engine over a real serial line against a misbehaving simulator: the simulator
# vanishes at every request of an upload and of a download, floods the line with garbage,
# stays silent, spoils checksums or first bytes, answers late or one byte at a time.
# rkx-cli must report a communication failure (exit 3) without leaving a half-written file,
# and succeed again once the simulator is back.
# Usage: faults_over_pty.sh RKX-SIM RKX-CLI (see serial_line.sh for the Windows runs)
set -u
sim=$1 cli=$2
. "$(dirname "$0")/serial_line.sh"
fail() { echo "FAIL: $*"; exit 1; }
failures=0
miss() { echo "$*"; failures=$((failures + 1)); }

start_sim
"$cli" --port "$port" upload "$dir/good.Rkx" >/dev/null 2>&1 || fail "baseline upload"

# An upload is 11 requests before its first live-data request; a download 29 up to "R".
for n in $(seq 1 11); do
  start_sim --vanish-at "$n"
  "$cli" --port "$port" --timeout 15 upload "$dir/up$n.Rkx" >/dev/null 2>"$dir/err"
  code=$?
  [ $code = 3 ] || miss "upload vanishing at request $n: exit $code"
  words "$dir/err" | grep -q '^error: ' || miss "upload vanishing at request $n: no error named"
  [ -e "$dir/up$n.Rkx" ] && miss "upload vanishing at request $n left a file"
  ls "$dir" | grep -q '\.tmp' && miss "temporary file left behind"
done
for n in $(seq 1 29); do
  start_sim --vanish-at "$n"
  "$cli" --port "$port" --timeout 15 download "$dir/good.Rkx" >/dev/null 2>&1
  code=$?
  [ $code = 3 ] || miss "download vanishing at request $n: exit $code"
done

# Back again: the same tool connects at once.
start_sim
"$cli" --port "$port" upload "$dir/again.Rkx" >/dev/null 2>&1 || fail "upload after the simulator came back"
cmp -s "$dir/good.Rkx" "$dir/again.Rkx" || fail "settings differ after reconnecting"

# A download against each fault: the simulator's options | the exits allowed.
#  - occasional garbage: the protocol has no framing to resynchronise on, so a stray byte at
#    the wrong moment costs a retry; the run must end in the usual way, never hang or crash;
#  - late, split and byte-by-byte replies: slower, still complete;
#  - a few requests unanswered, spoilt or starting with a wrong byte: each is sent again
#    and the download completes;
#  - the same for every request, a flood of garbage or a stray byte after every reply:
#    every reply is missing or judged bad, so the link is given up in the usual way.
faults=(
  "--garbage-every 100|0 3"
  "--byte-by-byte|0"
  "--delay 300|0"
  "--split 5|0"
  "--no-reply C:2|0"
  "--bad-checksum C:2|0"
  "--wrong-first-byte V:2|0"
  "--no-reply all|3"
  "--bad-checksum all|3"
  "--wrong-first-byte all|3"
  "--garbage-every 3|3"
  "--stray-byte|3"
)
for row in "${faults[@]}"; do
  options=${row%%|*} allowed=${row#*|}
  # shellcheck disable=SC2086 # the options are words
  start_sim $options --log "$dir/frames.log"
  "$cli" --port "$port" --timeout 60 download "$dir/good.Rkx" >/dev/null 2>"$dir/err"
  code=$?
  grep -qw "$code" <<<"$allowed" ||
    miss "$options: exit $code (allowed: $allowed): $(words "$dir/err" | tail -1); the last frames:
$(tail -4 "$dir/frames.log")"
done

[ $failures = 0 ] || fail "$failures case(s)"
echo "1 passed, 0 failed"

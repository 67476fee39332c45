#!/usr/bin/env bash
# rkx-cli's port pulled in the middle of a job: the simulator killed and its link removed,
# as a USB-serial adapter pulled from its socket leaves the line, during an upload's block
# reads and during a download's word writes. The job ends with a communication failure
# (exit 3) that names it, writes no file, and the history keeps what the controller had
# when the line went: nothing for the upload; for the download the connect's read and the
# download that failed part way, with as many words as the controller acknowledged.
# Usage: cli_vanish_over_pty.sh RKX-SIM RKX-CLI (see serial_line.sh for the Windows runs)
set -u
sim=$1 cli_given=$2
. "$(dirname "$0")/serial_line.sh"
# A copy of its own: a build keeps its history beside the program.
cp "$cli_given" "$dir/rkx-cli"
cli=$dir/rkx-cli
clipid=
on_exit() { [ -n "$clipid" ] && kill -9 "$clipid" 2>/dev/null; }
fail() { echo "FAIL: $*"; exit 1; }
failures=0
miss() { echo "$case: $*"; failures=$((failures + 1)); }

start_sim
"$cli" --port "$port" upload "$dir/good.Rkx" >/dev/null 2>&1 || fail "baseline upload"
# The history's points as "kind words-acknowledged", newest first.
points() {
  "$cli" history --json >"$dir/points.json" || fail "history --json exit $?"
  python3 -c 'import json,sys
for p in json.load(open(sys.argv[1])): print(p["kind"], p.get("words_acknowledged", "-"))' "$dir/points.json"
}
requests() { grep -c 'tool->sim' "$dir/frames.log" 2>/dev/null; }

# One row per job: name | rkx-cli's job | the requests sent before the line goes | the new
# points, newest first (N: the words the simulator acknowledged, its "Y" replies). Replies
# are held back 300 ms, so that the line goes while the job waits for one. A download reads
# the controller first (11 requests), connects again (6) and writes 22 words.
cases=(
  "upload, in the block reads|upload $dir/pulled.Rkx|9|"
  "download, in the word writes|download $dir/good.Rkx|24|write-failed N,read -"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case job at want <<<"$row"
  points >"$dir/before"
  rm -f "$dir/frames.log" "$dir/pulled.Rkx"
  start_sim --log "$dir/frames.log" --delay 300
  # shellcheck disable=SC2086 # the job is words
  "$cli" --port "$port" --timeout 30 $job >"$dir/out" 2>"$dir/err" &
  clipid=$!
  for _ in $(seq 600); do [ "$(requests)" -ge "$at" ] && break; sleep 0.05; done
  [ "$(requests)" -ge "$at" ] || miss "request $at never came"
  stop_sim KILL
  wait "$clipid"
  code=$?
  clipid=
  [ $code = 3 ] || miss "exit $code"
  words "$dir/err" | grep -q '^error: USB communication error' || miss "not named: $(words "$dir/err")"
  [ -e "$dir/pulled.Rkx" ] && miss "a file was written"
  ls "$dir" | grep -q '\.tmp' && miss "a temporary file was left behind"
  points >"$dir/after"
  got=$(head -n "$(($(wc -l <"$dir/after") - $(wc -l <"$dir/before")))" "$dir/after" | paste -sd, -)
  acknowledged=$(grep -c 'sim->tool  59' "$dir/frames.log")
  want=${want//N/$acknowledged}
  [ "$got" = "$want" ] || miss "new points '$got', expected '$want'"
  echo "$case: points $got; $(words "$dir/err" | tail -1)"
done

[ $failures = 0 ] || fail "$failures case(s)"
echo "1 passed, 0 failed"

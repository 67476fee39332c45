#!/usr/bin/env bash
# rkx-cli interrupted by SIGINT and SIGTERM in the middle of a job against rkx-sim over a
# real pseudo-terminal: it must end with exit code 3, keep and flush what it wrote to
# standard output, leave no half-written file, and let the line go so that the next open
# of it succeeds.
set -u
# Job control: without it the shell starts background programs with SIGINT ignored.
set -m
sim=$1 cli=$2
here=$(dirname "$0")
. "$here/../support/line_checks.sh"
. "$here/pty_job.sh"
failures=0
fail() { echo "$case: $*"; failures=$((failures + 1)); }

# Requests in the simulator's frame log (all, or those starting with a byte in hex). From
# the third live-data request on, a reply has come back and been shown; an upload sends
# eleven requests, so at the fourth, with replies held back 300 ms, it is seconds from done.
requests() {
  [ "$(grep -c "tool->sim  ${2:-}" "$dir/frames.log" 2>/dev/null)" -ge "$1" ]
}

# One row per job: name, simulator faults, rkx-cli arguments, and the condition that shows
# the job is under way.
cases=(
  "monitor||monitor --seconds 60|requests 3 44"
  "monitor-csv-to-output||monitor --seconds 60 --csv -|test \"\$(wc -l <$dir/out)\" -ge 3"
  "upload|--delay 300|upload $dir/up.Rkx|requests 4"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name faults args under_way <<<"$row"
  for sig in INT TERM; do
    case="$name SIG$sig"
    rm -f "$dir/port" "$dir/out" "$dir/err" "$dir/up.Rkx" "$dir/frames.log"
    "$sim" --link "$dir/port" --log "$dir/frames.log" $faults >/dev/null 2>&1 &
    simpid=$!
    wait_for 5 test -e "$dir/port" || { fail "simulator did not start"; continue; }
    # Output to files: fully buffered, so only a clean end keeps it.
    "$cli" --port "$dir/port" $args >"$dir/out" 2>"$dir/err" &
    clipid=$!
    if wait_for 20 eval "$under_way"; then
      kill -"$sig" "$clipid"
      if ended_within 5 "$clipid"; then
        wait "$clipid"
        code=$?
        clipid=
        [ "$code" = 3 ] || fail "exit code $code"
        grep -q "interrupted by SIG$sig" "$dir/err" || fail "no interruption message"
        case $name in
          monitor) grep -q ' rpm ' "$dir/out" || fail "live lines lost" ;;
          monitor-csv-to-output)
            head -1 "$dir/out" | grep -q '^time,' || fail "CSV header lost"
            [ "$(wc -l <"$dir/out")" -ge 2 ] || fail "CSV rows lost" ;;
          upload)
            [ -e "$dir/up.Rkx" ] && fail "a mapping file from an unfinished upload"
            ls "$dir" | grep -q '\.tmp' && fail "temporary file left behind" ;;
        esac
        line_opens "$dir/port" || fail "the line stays locked"
        "$cli" --port "$dir/port" lock >/dev/null 2>&1 || fail "rkx-cli cannot use the line again"
      else
        fail "still running 5 s after the signal"
      fi
    else
      fail "job never got under way: $(tail -3 "$dir/err")"
    fi
    [ -n "$clipid" ] && { kill -9 "$clipid" 2>/dev/null; wait "$clipid" 2>/dev/null; clipid=; }
    kill "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null
    simpid=
  done
done

[ $failures = 0 ] || { echo "FAIL: $failures case(s)"; exit 1; }
echo "1 passed, 0 failed"

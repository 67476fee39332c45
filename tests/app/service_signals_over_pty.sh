#!/usr/bin/env bash
# rkx-service ended by SIGINT and SIGTERM at every stage against rkx-sim over a real
# pseudo-terminal: on the opening screen, with a message box waiting for an answer, and in
# the main loop. Each time it must end at once with status 0, and let go of the line.
# --help and --version must print and end without starting a window system.
set -u
# Job control: without it the shell starts background programs with SIGINT ignored.
set -m
sim=$1 service=$2
here=$(dirname "$0")
. "$here/../support/line_checks.sh"
dir=$(mktemp -d)
simpid= toolpid=
cleanup() {
  [ -n "$toolpid" ] && kill -9 "$toolpid" 2>/dev/null
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0
fail() { echo "$case: $*"; failures=$((failures + 1)); }

# Without a window system: a program that tried to start one would abort.
for row in "--help|--port <PATH>" "--version|^rkx-service A" "-C --help -O|--demo"; do
  IFS='|' read -r args pattern <<<"$row"
  case="rkx-service $args"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$service" $args >"$dir/out" 2>"$dir/err"
  code=$?
  [ $code = 0 ] || fail "exit code $code: $(head -3 "$dir/err")"
  grep -q -- "$pattern" "$dir/out" || fail "printed no '$pattern'"
done
case="rkx-service --port"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$service" --port >/dev/null 2>"$dir/err"
code=$?
[ $code = 2 ] || fail "exit code $code"
grep -q -- "--port" "$dir/err" || fail "the error does not name --port"

frames_sent() { grep -c 'tool->sim' "$dir/frames.log" 2>/dev/null; }
requests() { [ "$(grep -c "tool->sim  ${2:-}" "$dir/frames.log" 2>/dev/null)" -ge "$1" ]; }
on_stderr() { grep -q "$1" "$dir/err"; }

# One row per stage: name, arguments, and the condition that shows the stage is reached.
# The markers on the error stream are the program's debug log (rkx.splash, rkx.boxes).
cases=(
  "opening screen|--port $dir/port|on_stderr 'opening screen shown'"
  "message box|-O --port $dir/none|on_stderr 'box shown: Error - COM port not available'"
  "main loop|-O --port $dir/port|requests 3 44"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name args reached <<<"$row"
  for sig in INT TERM; do
    case="$name SIG$sig"
    rm -f "$dir/port" "$dir/err" "$dir/frames.log"
    "$sim" --link "$dir/port" --log "$dir/frames.log" >/dev/null 2>&1 &
    simpid=$!
    wait_for 5 test -e "$dir/port" || { fail "simulator did not start"; continue; }
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" QT_LOGGING_RULES="rkx.*.debug=true" \
      "$service" $args >/dev/null 2>"$dir/err" &
    toolpid=$!
    if wait_for 20 eval "$reached"; then
      kill -"$sig" "$toolpid"
      # Well inside the opening screen's own ten seconds.
      if ended_within 5 "$toolpid"; then
        wait "$toolpid"
        code=$?
        toolpid=
        [ "$code" = 0 ] || fail "exit code $code"
        case $name in
          "opening screen") [ "$(frames_sent)" = 0 ] || fail "it connected on the way out" ;;
          "main loop") line_opens "$dir/port" || fail "the line stays locked" ;;
        esac
      else
        fail "still running 5 s after the signal"
      fi
    else
      fail "stage never reached: $(tail -3 "$dir/err")"
    fi
    [ -n "$toolpid" ] && { kill -9 "$toolpid" 2>/dev/null; wait "$toolpid" 2>/dev/null; toolpid=; }
    kill "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null
    simpid=
  done
done

[ $failures = 0 ] || { echo "FAIL: $failures case(s)"; exit 1; }
echo "1 passed, 0 failed"

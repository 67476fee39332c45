# Sourced by the rkx-cli pseudo-terminal scripts: a scratch folder, and the cleanup that
# stops the simulator and a job still running and removes the folder however the script ends.
dir=$(mktemp -d)
simpid= clipid=
cleanup() {
  [ -n "$clipid" ] && kill -9 "$clipid" 2>/dev/null
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

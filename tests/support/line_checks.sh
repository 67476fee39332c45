# Shell helpers for the tests that run real programs on a simulator's pseudo-terminal.
# Source this file; it defines functions only.

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after
# SECONDS.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# ended_within SECONDS PID: the process has ended within SECONDS.
ended_within() {
  local pid=$2
  wait_for "$1" eval "! kill -0 $pid 2>/dev/null"
}

# line_opens LINK: another program can open the terminal behind LINK now. A terminal left
# in exclusive mode refuses every open but a privileged one, so as root the open is tried
# as an unprivileged user; where that cannot be arranged, the open is the caller's own.
line_opens() {
  local pts
  pts=$(readlink -f "$1")
  if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod o+rw "$pts" || return 1
    setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "exec 3<>'$pts'" 2>/dev/null
  else
    sh -c "exec 3<>'$pts'" 2>/dev/null
  fi
}

#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root and tries it there as an ordinary
# user in the dialout group: both programs' --version, an rkx-cli upload from rkx-sim over a
# pseudo-terminal, and rkx-service started against the simulator for a few seconds, after
# which its small files must be in that user's ~/.config/rkx-service and nowhere else.
# Usage: sudo scripts/check_package.sh [PACKAGE.deb]   (without one, scripts/package.sh
# builds it). The bootstrapped base system is kept in $RKX_CHECK_CACHE (default: .cache/
# rkx-package-check beside this checkout) and copied afresh for every run.
# Prints one PASS or FAIL line per check; the exit status is the number of failures.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then exec sudo --preserve-env=RKX_CHECK_CACHE "$0" "$@"; fi

deb=${1:-}
if [ -z "$deb" ]; then deb=$(scripts/package.sh | tail -n 1); fi
deb=$(realpath "$deb")
cache=${RKX_CHECK_CACHE:-$(cd .. && pwd)/.cache/rkx-package-check}
mirror=${RKX_CHECK_MIRROR:-http://deb.debian.org/debian}
base=$cache/base
root=$cache/root
mkdir -p "$cache/apt-archives"

if [ ! -f "$base/.rkx-base-complete" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
  echo "== bootstrapping Debian 12 into $base (once)"
  rm -rf "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log"
  mv "$base.partial" "$base"
  touch "$base/.rkx-base-complete"
fi

mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() { mount --bind "$1" "$2"; mounts+=("$2"); }

echo "== a fresh root from the cached base"
rm -rf "$root"
cp -a "$base" "$root"
bind /dev "$root/dev"
bind /dev/pts "$root/dev/pts"
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind "$cache/apt-archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

echo "== installing $(basename "$deb") with apt"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$cache/apt-install.log" 2>&1 || {
  tail -n 20 "$cache/apt-install.log"
  echo "FAIL the package does not install"
  exit 1
}
in_root useradd --create-home --groups dialout --shell /bin/bash rkxuser

# The checks, run as that user; one PASS or FAIL line each.
cat >"$root/tmp/checks.sh" <<'CHECKS'
set -u
failures=0
check() {  # check NAME COMMAND...: runs the command, shows its output, PASS when it succeeds
  local name=$1; shift
  local out
  if out=$("$@" 2>&1); then echo "PASS $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
  [ -n "$out" ] && printf '     %s\n' "${out//$'\n'/$'\n'     }"
  return 0
}
export QT_QPA_PLATFORM=offscreen
cd "$HOME"

check "user $(id -un) is in the dialout group" sh -c 'id; id -nG | grep -qw dialout'
# A program that does not know the option might start instead of answering: a time limit.
check "rkx-service --version" timeout 20 rkx-service --version
check "rkx-cli --version" timeout 20 rkx-cli --version

rkx-sim --link /tmp/rkx-port >/tmp/rkx-sim.out 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e /tmp/rkx-port ] && break; sleep 0.1; done
check "rkx-cli upload from rkx-sim over $(readlink /tmp/rkx-port || echo a pseudo-terminal)" \
  sh -c 'timeout 60 rkx-cli --port /tmp/rkx-port upload saved.Rkx && ls -l saved.Rkx && test -s saved.Rkx'
kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null

# rkx-service with its own simulator; a termination signal ends it as a window close would.
rkx-service --demo >/tmp/rkx-service.out 2>&1 &
app=$!
sleep 5
check "rkx-service ran 5 s against the simulator" kill -0 "$app"
children() {  # the command lines of the processes whose parent is $1 (minbase has no ps)
  local p
  for p in /proc/[0-9]*; do
    grep -qs "^PPid:[[:space:]]*$1\$" "$p/status" && tr '\0' ' ' <"$p/cmdline" && echo
  done
}
check "its simulator is /usr/bin/rkx-sim" sh -c "echo '$(children "$app")' | grep -x '/usr/bin/rkx-sim *'"
kill "$app" 2>/dev/null
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && kill -9 "$app"
wait "$app" 2>/dev/null
echo "     its output:"; sed 's/^/       /' /tmp/rkx-service.out
check "its files are in ~/.config/rkx-service" sh -c '
  ls -l "$HOME/.config/rkx-service" &&
  for f in Language.ini Can_preset_RKX.mmu "Quick-start Velmor R-KX (ENG).pdf" \
           "Quick-start Velmor R-KX (NL).pdf"; do test -s "$HOME/.config/rkx-service/$f" || exit 1; done'
exit "$failures"
CHECKS
echo "== checks as rkxuser"
set +e
in_root runuser -u rkxuser -- /usr/bin/env -i HOME=/home/rkxuser USER=rkxuser \
  PATH=/usr/bin:/bin LANG=C.UTF-8 bash /tmp/checks.sh
failures=$?
set -e
echo "== $failures check(s) failed"
exit "$failures"

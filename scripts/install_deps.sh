#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need; only the missing
# ones, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache dpkg-dev
  qt6-base-dev qt6-serialport-dev qt6-charts-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool
  poppler-utils
  libqt6sql6-sqlite libqt6sql6-psql sqlite3 postgresql
  appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null

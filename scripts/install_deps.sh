#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need; only the missing
# ones, so a second run costs nothing.
set -euo pipefail
source "$(dirname "$0")/script_helpers.sh"

packages=(
  build-essential cmake pkg-config ninja-build ccache dpkg-dev
  qt6-base-dev qt6-serialport-dev qt6-charts-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth xdotool
  poppler-utils
  libqt6sql6-sqlite libqt6sql6-psql sqlite3 postgresql
  appstream desktop-file-utils
)
rkx_install_missing "${packages[@]}"

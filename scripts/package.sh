#!/usr/bin/env bash
# Builds the Debian package of rkx-service, rkx-cli and rkx-sim and prints the package's path
# as the last line. Install it with: sudo apt install ./rkx-service_*.deb
# The build folder is build-package (made without tests), or $RKX_PACKAGE_BUILD_DIR: CI
# passes its test build, whose programs are then packaged as they were tested.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
dir=${RKX_PACKAGE_BUILD_DIR:-build-package}
args=(-DRKX_SANITIZE=OFF -DRKX_BUILD_GUI=ON)
[ -f "$dir/CMakeCache.txt" ] || args+=(-DRKX_BUILD_TESTS=OFF)
RKX_BUILD_DIR=$dir scripts/build.sh "${args[@]}" >&2
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net packaging/*.metainfo.xml >&2
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate packaging/*.desktop >&2
fi
rm -f "$dir"/package/*.deb
# dpkg-shlibdeps turns the libraries the programs link into the package's dependencies.
(cd "$dir" && cpack -G DEB -B "$PWD/package") >&2
deb=$(ls "$dir"/package/*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

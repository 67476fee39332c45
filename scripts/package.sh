#!/usr/bin/env bash
# Builds the Debian package of rkx-service, rkx-cli and rkx-sim in its own build folder
# (build-package, or $RKX_PACKAGE_BUILD_DIR; no tests) and prints the package's path as the
# last line. Install it with: sudo apt install ./rkx-service_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
dir=${RKX_PACKAGE_BUILD_DIR:-build-package}
RKX_BUILD_DIR=$dir scripts/build.sh -DRKX_BUILD_TESTS=OFF -DRKX_BUILD_BENCH=OFF \
  -DRKX_BUILD_FUZZ=OFF -DRKX_SANITIZE=OFF -DRKX_BUILD_GUI=ON >&2
rm -f "$dir"/package/*.deb
# dpkg-shlibdeps turns the libraries the programs link into the package's dependencies.
(cd "$dir" && cpack -G DEB -B "$PWD/package") >&2
deb=$(ls "$dir"/package/*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

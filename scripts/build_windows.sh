#!/usr/bin/env bash
# Cross-builds the tool for 64-bit Windows into build-windows/ (or $RKX_WINDOWS_BUILD_DIR) with
# MinGW-w64: rkx-service.exe, rkx-cli.exe, the quick-start PDFs (made by running the
# generator under Wine) and the test programs; extra arguments go to CMake. The PostgreSQL
# client the shared history needs (scripts/build_windows_psql.sh) is built first, once.
#
# Qt for Windows: $RKX_QT_WINDOWS when set (the folder holding lib/cmake/Qt6); otherwise
# qt6.4.2-mingw-x86_64.tar.xz from the shared/windows folder beside the repository, unpacked
# once into the cache folder beside it (.cache/qt-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh
repo=$PWD
dir=${RKX_WINDOWS_BUILD_DIR:-build-windows}

# The Linux build's packages first: Qt's cross-built package takes moc, rcc and uic from the
# host's Qt 6, and the sources of googletest come with libgtest-dev.
scripts/install_deps.sh
rkx_install_missing \
  g++-mingw-w64-x86-64-posix \
  wine wine64 \
  qt6-base-dev-tools \
  googletest \
  librsvg2-bin icoutils \
  xz-utils \
  fonts-dejavu-core fonts-dejavu-extra \
  x11-apps x11-utils netpbm \
  openssl unzip tesseract-ocr

# The folder beside the repository; for a git worktree, beside the main checkout.
common=$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null || echo "$repo/.git")
beside=$(dirname "$(dirname "$common")")
[ -d "$repo/../shared" ] && beside=$(cd "$repo/.." && pwd)
cache_root=${RKX_CACHE:-$beside/.cache}
qt=${RKX_QT_WINDOWS:-}
if [ -z "$qt" ]; then
  archive="$beside/shared/windows/qt6.4.2-mingw-x86_64.tar.xz"
  cache=$cache_root/qt-windows
  qt=$cache/qt6.4.2-mingw-x86_64
  if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    if [ ! -f "$archive" ]; then
      echo "Qt for Windows not found: set RKX_QT_WINDOWS to its folder (the one holding" >&2
      echo "lib/cmake/Qt6), or place qt6.4.2-mingw-x86_64.tar.xz in $beside/shared/windows/." >&2
      exit 1
    fi
    echo "Unpacking Qt for Windows into $cache"
    mkdir -p "$cache"
    rm -rf "$qt.partial" && mkdir "$qt.partial"
    tar -xJf "$archive" -C "$qt.partial" --strip-components=1
    mv "$qt.partial" "$qt"
  fi
fi
qt=$(cd "$qt" && pwd)

# The PostgreSQL client (OpenSSL, libpq, Qt's QPSQL driver), built once into the same cache.
psql=$(scripts/build_windows_psql.sh "$qt" "$cache_root")

# Optimised as the Linux build is (-O2): GCC 12 at -O3 reports a -Wrestrict in std::string's
# operator+ that is not there (GCC bug 105329).
rkx_configure_and_build "$dir" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
  -DRKX_QT_WINDOWS="$qt" -DRKX_PSQL_WINDOWS="$psql" -DCMAKE_BUILD_TYPE="${RKX_BUILD_TYPE:-Release}" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"

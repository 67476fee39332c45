#!/usr/bin/env bash
# Cross-builds the PostgreSQL client for the Windows build with MinGW-w64 (POSIX threads),
# from Debian's source packages, once per set of versions:
#   OpenSSL (the openssl source, mingw64 target, shared)   libcrypto-3-x64.dll, libssl-3-x64.dll
#   libpq (the postgresql-15 source, the client only)       libpq.dll
#   Qt's PostgreSQL driver (qt6-base's sqldrivers/psql)     plugins/sqldrivers/qsqlpsql.dll
#
#   build_windows_psql.sh QT_WINDOWS CACHE
# QT_WINDOWS is Qt for Windows (the folder holding lib/cmake/Qt6); CACHE the cache folder
# beside the repository. The result goes to CACHE/psql-windows/<versions>/ (bin/ with the
# DLLs, plugins/sqldrivers/, include/ and lib/), whose path is the one line the script
# writes to its standard output (what it tells on the way goes to standard error). A folder built before is used as it is: a second run neither builds nor fetches.
# The sources are fetched with apt-get source (a deb-src line is added to APT's sources when
# there is none) into CACHE/psql-windows/src; with none fetched yet, the newest version that
# the archive still serves is taken. Removing CACHE/psql-windows makes the next run start over.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh
exec 3>&1 1>&2
[ $# -eq 2 ] || { echo "usage: $0 QT_WINDOWS CACHE" >&2; exit 2; }
qt=$(cd "$1" && pwd)
mkdir -p "$2/psql-windows/src"
top=$(cd "$2/psql-windows" && pwd)
src=$top/src
jobs=${RKX_JOBS:-$(nproc)}
qt_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")/\1/p' "$qt/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake")
[ -n "$qt_version" ] || { echo "no Qt version found in $qt" >&2; exit 1; }

# The sources downloaded before, newest first: VERSION for each PACKAGE (by its .dsc).
fetched() { ls "$src" 2>/dev/null | sed -n "s/^$1_\(.*\)\.dsc$/\1/p" | sort -Vr; }

# A folder built before for sources in the cache: nothing to fetch, nothing to build.
# (Only the source packages' names are needed for that, so no APT work on a warm run.)
key() { echo "openssl-$1_postgresql-$2_qt-$qt_version" | tr '~+' '__'; }
ssl_v=$(fetched openssl | head -1)
pg_v=$(fetched postgresql-15 | head -1)
if [ -n "$ssl_v" ] && [ -n "$pg_v" ] && [ -f "$top/$(key "$ssl_v" "$pg_v")/.complete" ]; then
  echo "$top/$(key "$ssl_v" "$pg_v")" >&3
  exit 0
fi

# --- Sources ---------------------------------------------------------------------------------
rkx_install_missing dpkg-dev perl make psmisc g++-mingw-w64-x86-64-posix \
  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev

# apt-get source reads deb-src lines: Debian 12's sources in deb822 form, once.
rkx_apt_wait() {
  while fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
      >/dev/null 2>&1; do sleep 5; done
}
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding Debian's source packages to APT (/etc/apt/sources.list.d/debian-src.sources)"
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi
if [ -z "$(apt-cache showsrc openssl 2>/dev/null)" ]; then
  rkx_apt_wait
  "${sudo_cmd[@]}" apt-get update -qq
fi

# fetch PACKAGE [VERSION PATTERN]: the newest version downloaded before, or else the newest
# the archive serves (an archive may list a version it no longer holds). Prints the version.
fetch() {
  local pkg=$1 pattern=${2:-} v
  v=$(fetched "$pkg" | grep -E "^${pattern}" | head -1 || true)
  [ -n "$v" ] && { echo "$v"; return 0; }
  for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | grep -E "^${pattern}" | sort -Vr); do
    if (cd "$src" && apt-get source --download-only -qq "$pkg=$v" >/dev/null 2>&1); then
      echo "$v"
      return 0
    fi
    echo "$pkg $v: not served by the archive, trying an older one" >&2
  done
  echo "No source of $pkg could be fetched (is a deb-src line in APT's sources?)" >&2
  return 1
}
ssl_v=$(fetch openssl)
pg_v=$(fetch postgresql-15)
qtbase_v=$(fetch qt6-base "${qt_version//./\\.}\+")
out=$top/$(key "$ssl_v" "$pg_v")
[ -f "$out/.complete" ] && { echo "$out" >&3; exit 0; }
echo "Building the PostgreSQL client for Windows: OpenSSL $ssl_v, libpq $pg_v, Qt $qt_version"

work=$out.work
mkdir -p "$work"
prefix=$out
# unpack PACKAGE VERSION: the source with Debian's patches applied, in work/; prints its folder.
unpack() {
  local d=$work/$1
  if [ ! -f "$d/.unpacked" ]; then
    rm -rf "$d"
    dpkg-source --no-check -x "$src/$1_$2.dsc" "$d" >/dev/null
    touch "$d/.unpacked"
  fi
  echo "$d"
}
host=x86_64-w64-mingw32
started=$(date +%s)

# --- OpenSSL ---------------------------------------------------------------------------------
if [ ! -f "$work/openssl.done" ]; then
  d=$(unpack openssl "$ssl_v")
  # CC with the cross prefix in front makes x86_64-w64-mingw32-gcc-posix; ar, ranlib and
  # windres get the same prefix. What TLS to a PostgreSQL server never uses stays out, which
  # spares a fifth of the build: engines and the legacy provider, old and regional ciphers,
  # DTLS, SRP, certificate transparency, CMP and time stamps.
  [ -f "$d/configdata.pm" ] ||  # configured by a run that stopped half-way: make goes on
  (cd "$d" && CC=gcc-posix ./Configure mingw64 shared no-tests no-engine no-legacy \
     no-idea no-camellia no-seed no-bf no-cast no-rc2 no-rc4 no-md4 no-mdc2 no-whirlpool \
     no-aria no-sm2 no-sm3 no-sm4 no-siphash no-gost no-srp no-dtls no-ct no-cmp no-ts \
     no-comp no-srtp no-ssl-trace \
     --cross-compile-prefix=$host- --prefix="$prefix" --libdir=lib >"$work/openssl-configure.log")
  make -C "$d" -j"$jobs" build_libs >"$work/openssl-build.log" 2>&1 ||
    { tail -30 "$work/openssl-build.log" >&2; exit 1; }
  make -C "$d" install_dev >"$work/openssl-install.log" 2>&1 ||
    { tail -30 "$work/openssl-install.log" >&2; exit 1; }
  touch "$work/openssl.done"
  echo "OpenSSL built ($(($(date +%s) - started)) s)"
fi

# --- libpq -----------------------------------------------------------------------------------
if [ ! -f "$work/libpq.done" ]; then
  d=$(unpack postgresql-15 "$pg_v")
  # Only what the client library needs: no readline, zlib, ICU or translations.
  [ -f "$d/config.status" ] ||
  (cd "$d" && ./configure --host=$host CC=$host-gcc-posix --prefix="$prefix" \
     --with-ssl=openssl --with-includes="$prefix/include" --with-libraries="$prefix/lib" \
     --without-readline --without-zlib --without-icu --without-llvm --disable-nls \
     >"$work/libpq-configure.log" 2>&1) || { tail -30 "$work/libpq-configure.log" >&2; exit 1; }
  {
    make -C "$d/src/interfaces/libpq" -j"$jobs" &&
      make -C "$d/src/interfaces/libpq" install &&
      make -C "$d/src/include" install
  } >"$work/libpq-build.log" 2>&1 || { tail -30 "$work/libpq-build.log" >&2; exit 1; }
  touch "$work/libpq.done"
  echo "libpq built ($(($(date +%s) - started)) s)"
fi

# --- Qt's PostgreSQL driver ------------------------------------------------------------------
if [ ! -f "$work/qsqlpsql.done" ]; then
  d=$work/qtbase
  if [ ! -f "$d/.unpacked" ]; then
    # Only the SQL drivers' folder of qtbase: it builds on its own against an installed Qt.
    rm -rf "$d" && mkdir -p "$d"
    tar -xJf "$src/qt6-base_${qtbase_v%-*}.orig.tar.xz" -C "$d" --strip-components=1 \
      --wildcards '*/src/plugins/sqldrivers/*'
    touch "$d/.unpacked"
  fi
  b=$work/qsqlpsql-build
  rm -rf "$b"
  cmake -S "$d/src/plugins/sqldrivers" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_HOST_PATH=/usr \
    -DCMAKE_BUILD_TYPE=Release -DPostgreSQL_INCLUDE_DIR="$prefix/include" \
    -DPostgreSQL_LIBRARY="$prefix/lib/libpq.a" -DFEATURE_sql_psql=ON -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
    -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF \
    >"$work/qsqlpsql-configure.log" 2>&1 || { tail -30 "$work/qsqlpsql-configure.log" >&2; exit 1; }
  grep -q 'PostgreSQL .* yes' "$work/qsqlpsql-configure.log" ||
    { echo "Qt's configure did not take libpq:" >&2; grep -i postgres "$work/qsqlpsql-configure.log" >&2; exit 1; }
  cmake --build "$b" -j"$jobs" >"$work/qsqlpsql-build.log" 2>&1 ||
    { tail -30 "$work/qsqlpsql-build.log" >&2; exit 1; }
  mkdir -p "$prefix/plugins/sqldrivers"
  cp "$(find "$b" -name qsqlpsql.dll -print -quit)" "$prefix/plugins/sqldrivers/"
  touch "$work/qsqlpsql.done"
  echo "Qt's PostgreSQL driver built ($(($(date +%s) - started)) s)"
fi

for f in bin/libcrypto-3-x64.dll bin/libssl-3-x64.dll bin/libpq.dll plugins/sqldrivers/qsqlpsql.dll; do
  [ -f "$prefix/$f" ] || { echo "the client build left no $f" >&2; exit 1; }
done
touch "$out/.complete"
rm -rf "$work"
echo "Client built in $(($(date +%s) - started)) s"
echo "$out" >&3

# Sourced by the Windows scripts: where Wine is, the Wine prefix of this run and the
# environment a program of the Windows build needs under it.
#   RKX_WINEPREFIX  the prefix (default build-windows/wine-prefix in the repository)
#   RKX_QT_WINDOWS  Qt for Windows, whose bin/ and plugins/ the programs load from
rkx_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian's wine64 package puts the 64-bit loader under /usr/lib/wine; "wine" itself is the
# wine package's launcher that looks for a 32-bit Wine first.
rkx_wine=$(command -v wine64 || true)
[ -n "$rkx_wine" ] || { [ -x /usr/lib/wine/wine64 ] && rkx_wine=/usr/lib/wine/wine64; } || true
[ -n "$rkx_wine" ] || rkx_wine=$(command -v wine || command -v wine-stable || true)
rkx_wineserver=$(command -v wineserver || true)
[ -n "$rkx_wineserver" ] || { [ -x /usr/lib/wine/wineserver64 ] && rkx_wineserver=/usr/lib/wine/wineserver64; } || true
[ -n "$rkx_wineserver" ] || rkx_wineserver=$(command -v wineserver-stable || true)

export WINEPREFIX=${RKX_WINEPREFIX:-$rkx_repo/build-windows/wine-prefix}
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is made: the tool needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A Linux folder as Windows sees it through Wine's Z: drive.
rkx_windows_path() { local p; p=$(cd "$1" && pwd); echo "Z:${p//\//\\}"; }

# The MinGW runtime DLLs (libstdc++, libgcc_s, libwinpthread) of the compiler that built us.
rkx_mingw_runtime_dirs() {
  local d
  for d in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    [ -d "$d" ] && echo "$d"
  done
}

# Makes the prefix once; later calls (and parallel ones) find it made.
rkx_wine_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$rkx_wine" wineboot -i >/dev/null 2>&1 || true
      "$rkx_wineserver" -w
      [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot could not make $WINEPREFIX" >&2; exit 1; }
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Programs of the Windows build find Qt's and MinGW's DLLs and Qt's plugins.
rkx_wine_program_env() {
  local qt=$1 path d
  path="$(rkx_windows_path "$qt/bin")"
  while read -r d; do path="$path;$(rkx_windows_path "$d")"; done < <(rkx_mingw_runtime_dirs)
  export WINEPATH="$path"
  export QT_PLUGIN_PATH="$(rkx_windows_path "$qt/plugins")"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
}

# For a run of several Wine programs: the prefix made (once), and one wineserver kept up
# until the calling script ends, so that each program does not start and stop its own.
# A script run from within such a session (RKX_WINE_SESSION set) uses the one it finds.
rkx_wine_session() {
  [ "${RKX_WINE_SESSION:-}" = "$WINEPREFIX" ] && return 0
  rkx_wine_prefix
  "$rkx_wineserver" -p
  # Wine's own services start with the first program and outlive it; started here, they
  # hold no pipe of a later program's output open (a $(...) would wait for them).
  "$rkx_wine" wineboot </dev/null >/dev/null 2>&1 || true
  export RKX_WINE_SESSION=$WINEPREFIX
  rkx_wine_session_owner=1
  trap 'rkx_wine_session_end' EXIT
}
# Ends the session this script started, with every Wine program still running in it.
rkx_wine_session_end() {
  [ -n "${rkx_wine_session_owner:-}" ] && "$rkx_wineserver" -k 2>/dev/null
  rkx_wine_session_owner=
  return 0
}

# rkx_wine_service_demo FOLDER OUT: starts FOLDER/rkx-service.exe --demo on Wine's X11 driver
# (Qt's windows platform, as on a Windows desktop; DISPLAY and the session set up first), its
# output in OUT, and waits up to a minute for its window titled R-KX. Sets rkx_service_pid
# (the caller ends it) and rkx_service_window; when no window came, rkx_service_problem says
# why and it returns 1.
rkx_wine_service_demo() {
  local folder=$1 out=$2 _
  rkx_service_window=''
  rkx_service_problem=''
  QT_QPA_PLATFORM=windows "$rkx_wine" "$folder/rkx-service.exe" --demo >"$out" 2>&1 &
  rkx_service_pid=$!
  for _ in $(seq 600); do
    rkx_service_window=$(xdotool search --onlyvisible --name 'R-KX' 2>/dev/null | head -1)
    [ -n "$rkx_service_window" ] && return 0
    if ! kill -0 "$rkx_service_pid" 2>/dev/null; then
      rkx_service_problem="rkx-service.exe ended: $(cat "$out")"
      return 1
    fi
    sleep 0.1
  done
  rkx_service_problem="no window titled R-KX within a minute"
  return 1
}

# The Wine that carries a conversation on a COM port: Debian's Wine with one rebuilt
# ntdll.so (shared/windows/wine-serial beside the repository; its README says why), copied
# once into the cache folder beside the repository. Sets rkx_wine_com and
# rkx_wineserver_com; without that folder it says so and returns 1.
rkx_wine_serial() {
  local beside common shared cache
  beside=$(cd "$rkx_repo/.." && pwd)
  if [ ! -d "$beside/shared" ]; then
    common=$(git -C "$rkx_repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    [ -n "$common" ] && beside=$(dirname "$(dirname "$common")")
  fi
  shared=$beside/shared/windows/wine-serial
  if [ ! -x "$shared/private-wine.sh" ]; then
    echo "no $shared: the Wine for COM ports is not at hand" >&2
    return 1
  fi
  cache=${RKX_CACHE:-$beside/.cache}/wine-serial
  mkdir -p "$(dirname "$cache")"
  rkx_wine_com=$( (flock 9; "$shared/private-wine.sh" "$cache") 9>"$cache.lock") || return 1
  rkx_wineserver_com=$(dirname "$rkx_wine_com")/wineserver64
}

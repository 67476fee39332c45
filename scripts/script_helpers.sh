# Sourced by the build, install and CI scripts: the steps they have in common.

# Installs whichever of the Debian packages named is missing; nothing when all are there.
rkx_install_missing() {
  local p missing=() sudo_cmd=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# rkx_configure_and_build DIR [CMAKE ARGS...]: configures the source tree (the current
# folder) into DIR and builds the targets in $RKX_BUILD_TARGETS (space-separated), or all.
# Ninja and ccache are used when installed: a second build of unchanged sources is quick.
rkx_configure_and_build() {
  local dir=$1 t args=() targets=()
  shift
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    args+=(-G Ninja)
  fi
  if command -v ccache >/dev/null; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" "${args[@]}" "$@" >/dev/null
  for t in ${RKX_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

# rkx_stamp TEXT: a CI stage's end, with the seconds since the script sourced this file.
rkx_stamp_start=$(date +%s)
rkx_stamp() { echo "== $1 ($(($(date +%s) - rkx_stamp_start)) s)"; }

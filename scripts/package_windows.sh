#!/usr/bin/env bash
# Packs the Windows build (scripts/build_windows.sh) into build-windows/package/:
#   rkx-service-VERSION-win64.zip   a portable folder: both programs, the Qt and MinGW DLLs
#                                   and Qt plugins they load (with the PostgreSQL driver,
#                                   libpq and OpenSSL for the shared history), the data
#                                   files, the fonts folder, Com_view.bat
#   rkx-service-VERSION-setup.exe   the same folder as an NSIS installer (Program Files,
#                                   Start menu, the .Rkx file type, an uninstaller)
# The DLLs are those the programs and plugins import, followed recursively through
# objdump's import tables: what Windows itself provides is not found among Qt's, MinGW's and
# the PostgreSQL client's DLLs (scripts/build_windows_psql.sh) and stays out.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$(cd "${RKX_WINDOWS_BUILD_DIR:-build-windows}" && pwd)
cache="$build/CMakeCache.txt"
[ -f "$build/rkx-service.exe" ] || { echo "No Windows build in $build: run scripts/build_windows.sh" >&2; exit 1; }
qt=$(sed -n 's/^RKX_QT_WINDOWS:[A-Z]*=//p' "$cache")
psql=$(sed -n 's/^RKX_PSQL_WINDOWS:[A-Z]*=//p' "$cache")
[ -f "$psql/plugins/sqldrivers/qsqlpsql.dll" ] ||
  { echo "No PostgreSQL client for Windows in '$psql': run scripts/build_windows.sh" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$cache")
for tool in x86_64-w64-mingw32-objdump makensis zip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (nsis, zip, binutils-mingw-w64)" >&2; exit 1; }
done
source scripts/wine_env.sh

name=rkx-service-$version-win64
out="$build/package"
folder="$out/$name"
rm -rf "$out"
mkdir -p "$folder"

cp "$build/rkx-service.exe" "$build/rkx-cli.exe" "$folder/"
x86_64-w64-mingw32-strip "$folder"/*.exe
# The data files beside the program; com.ini and sc.ini are written by the tool on first use.
cp "$build/Language.ini" "$build/Can_preset_RKX.mmu" "$build"/Quick-start*.pdf \
   "$build"/Quick-start*.html packaging/windows/Com_view.bat "$folder/"
# The font the report and the quick-start documents are set in, with its licence.
cp -r "$build/fonts" "$folder/"

imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# The Qt plugins each Qt module needs at run time, where the programs use that module.
plugins_for() {
  case "$1" in
    # rkx-cli draws its report on the offscreen platform, with or without a desktop.
    Qt6Gui.dll) echo platforms/qwindows.dll platforms/qoffscreen.dll ;;
    Qt6Widgets.dll) echo styles/qwindowsvistastyle.dll ;;
    Qt6Sql.dll) echo sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll ;;
    Qt6Svg.dll) echo imageformats/qsvg.dll iconengines/qsvgicon.dll ;;
  esac
}

search=("$qt/bin" "$psql/bin")
while read -r d; do search+=("$d"); done < <(rkx_mingw_runtime_dirs)
find_dll() {
  local d f
  for d in "${search[@]}"; do
    f=$(find "$d" -maxdepth 1 -iname "$1" -print -quit)
    [ -n "$f" ] && { echo "$f"; return 0; }
  done
  return 0
}

declare -A seen=()
queue=("$folder/rkx-service.exe" "$folder/rkx-cli.exe")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    found=$(find_dll "$dll")
    [ -n "$found" ] || continue  # a Windows system DLL
    cp "$found" "$folder/"
    queue+=("$folder/$(basename "$found")")
    for plugin in $(plugins_for "$(basename "$found")"); do
      from=
      for d in "$qt/plugins" "$psql/plugins"; do
        [ -f "$d/$plugin" ] && from=$d/$plugin
      done
      [ -n "$from" ] || continue
      mkdir -p "$folder/$(dirname "$plugin")"
      cp "$from" "$folder/$plugin"
      queue+=("$folder/$plugin")
    done
  done
done

(cd "$out" && zip -qr "$name.zip" "$name")
echo "$out/$name.zip"

# The uninstaller's list: every file, then every folder from the deepest up.
list="$out/uninstall-files.nsh"
(cd "$folder"
 find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
 find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$list"
makensis -V2 -DVERSION="$version" -DPROGRAM_FOLDER="$folder" \
  -DICON="$build/packaging/windows/rkx-service.ico" -DFILE_LIST="$list" \
  -DOUTFILE="$out/rkx-service-$version-setup.exe" packaging/windows/installer.nsi
echo "$out/rkx-service-$version-setup.exe"

#!/usr/bin/env bash
# Checks the Windows packages (scripts/package_windows.sh) under Wine:
#  - the zip: unpacked into a folder of its own, both programs start (--version) with no
#    other DLLs on the Wine path than Windows' own; the PostgreSQL driver, libpq and
#    OpenSSL are in it (tests/wine/shared_history_tls.sh uses them from the zip);
#  - the installer, run silently (/S): the programs are under Program Files and start, the
#    Start-menu entries, the .Rkx file type and the uninstall key are there; the uninstaller
#    (/S) removes every one of them and leaves drive C as it was, apart from temporary files.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${RKX_WINDOWS_BUILD_DIR:-build-windows}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip="$build/package/rkx-service-$version-win64.zip"
setup="$build/package/rkx-service-$version-setup.exe"
source scripts/wine_env.sh
rkx_wine_session
# Nothing of the build's own: only what the zip holds and what Windows has.
unset WINEPATH QT_PLUGIN_PATH
export QT_QPA_PLATFORM=offscreen

dir=$(mktemp -d)
trap 'rkx_wine_session_end; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
starts() {  # PROGRAM NAME: --version prints the name and a version
  local out
  out=$("$rkx_wine" "$1" --version 2>&1 | tr -d '\r') || fail "$1 --version exit $?: $out"
  grep -q "^$2 [A-Z][0-9]" <<<"$out" || fail "$1 --version printed: $out"
}

unzip -q "$zip" -d "$dir/unpacked"
folder="$dir/unpacked/rkx-service-$version-win64"
# The shared history's client: Qt's driver, libpq and the OpenSSL it was built with.
client=(sqldrivers/qsqlpsql.dll libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll)
for f in rkx-service.exe rkx-cli.exe Language.ini Can_preset_RKX.mmu Com_view.bat \
         "Quick-start Velmor R-KX (ENG).pdf" platforms/qwindows.dll fonts/DejaVuSans.ttf \
         "${client[@]}"; do
  [ -f "$folder/$f" ] || fail "the zip has no $f"
done
[ -e "$folder/com.ini" ] && fail "the zip must not ship com.ini"
starts "$folder/rkx-cli.exe" rkx-cli
starts "$folder/rkx-service.exe" rkx-service
echo "== zip: programs start from the unpacked folder"

drive=$WINEPREFIX/drive_c
listing() {
  (cd "$drive" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o \
     -path './users/*/AppData/Local/Temp' -prune -o -print | sort)
}
keys=('HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rkx-service'
      'HKLM\Software\Classes\.Rkx' 'HKLM\Software\Classes\RkxService.MappingFile')
listing >"$dir/before"

"$rkx_wine" "$setup" /S || fail "the installer exit $?"
program="$drive/Program Files/R-KX service tool"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/R-KX service tool"
for f in rkx-service.exe rkx-cli.exe Uninstall.exe Qt6Core.dll platforms/qwindows.dll \
         "${client[@]}"; do
  [ -f "$program/$f" ] || fail "not installed: $f"
done
for f in "R-KX service tool.lnk" "R-KX service tool (demo).lnk" "Uninstall R-KX service tool.lnk"; do
  [ -f "$menu/$f" ] || fail "no Start-menu entry $f"
done
for k in "${keys[@]}"; do
  "$rkx_wine" reg query "$k" >/dev/null 2>&1 || fail "no registry key $k"
done
"$rkx_wine" reg query 'HKLM\Software\Classes\RkxService.MappingFile\shell\open\command' /ve \
  | tr -d '\r' | grep -qF 'rkx-service.exe" "%1"' || fail "the .Rkx type does not open with the tool"
starts "$program/rkx-service.exe" rkx-service
starts "$program/rkx-cli.exe" rkx-cli
echo "== installer: installed, Start menu, .Rkx and uninstall key, programs start"

# The uninstaller copies itself to the temporary folder and goes on from there.
"$rkx_wine" "$program/Uninstall.exe" /S || fail "the uninstaller exit $?"
for _ in $(seq 300); do [ -e "$program" ] || break; sleep 0.1; done
[ -e "$program" ] && fail "the program's folder is left: $(cd "$program" && find . | head)"
for k in "${keys[@]}"; do
  "$rkx_wine" reg query "$k" >/dev/null 2>&1 && fail "registry key left: $k"
done
listing >"$dir/after"
diff "$dir/before" "$dir/after" >"$dir/diff" || fail "left on drive C: $(cat "$dir/diff")"
echo "== uninstaller: files, Start menu and registry keys removed"

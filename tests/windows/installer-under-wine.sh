#!/usr/bin/env bash
# The NSIS installer under Wine: installs silently into a folder of its own,
# which must then hold exactly the zip's files with the same bytes (and the
# uninstaller); the uninstaller, run silently, takes the programs away again.
#   installer-under-wine.sh <qelvora-…-windows-x64.exe> <qelvora-…-windows-x64.zip>
set -euo pipefail
export LC_ALL=C.UTF-8
installer=$(realpath "$1")
zip=$(realpath "$2")
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -f "$installer" ] || fail "no installer at $installer"

work=$(mktemp -d)
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/qelvora/wine}
export WINEDLLOVERRIDES="mscoree=;mshtml=" WINEDEBUG=-all
unset WINEPATH DISPLAY
folder_name=qelvora-installer-test-$$
folder=$WINEPREFIX/drive_c/$folder_name
trap 'rm -rf "$work" "$folder"' EXIT
wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "Wine could not set up $WINEPREFIX: $(cat "$work/wineboot.log")"

unzip -q "$zip" -d "$work/zip"
bundle=$(dirname "$(find "$work/zip" -name qelvora.exe | head -n1)")
# NSIS takes the folder as the last argument, unquoted.
wine "$installer" /S "/D=C:\\$folder_name" >"$work/install.log" 2>&1 || fail "the installer failed: $(cat "$work/install.log")"
[ -f "$folder/qelvora.exe" ] || fail "the installer put no qelvora.exe into C:\\$folder_name"

(cd "$bundle" && find . -type f | sort) >"$work/zip.list"
(cd "$folder" && find . -type f ! -iname 'uninstall.exe' | sort) >"$work/installed.list"
diff "$work/zip.list" "$work/installed.list" >"$work/lists.diff" ||
  fail "the installed files are not the zip's: $(cat "$work/lists.diff")"
while read -r file; do
  cmp -s "$bundle/$file" "$folder/$file" || fail "$file differs between the zip and the installation"
done <"$work/zip.list"
find "$folder" -maxdepth 1 -iname 'uninstall.exe' | grep -q . || fail "no uninstaller was installed"
echo "Installed the zip's $(wc -l <"$work/zip.list") files with the same bytes, and the uninstaller"

# _? keeps the uninstaller in place, so that it runs to its end before Wine returns.
uninstaller=$(find "$folder" -maxdepth 1 -iname 'uninstall.exe' | head -n1)
wine "$uninstaller" /S "_?=C:\\$folder_name" >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(cat "$work/uninstall.log")"
left=$(cd "$folder" && find . -type f ! -iname 'uninstall.exe' | wc -l)
[ "$left" = 0 ] || fail "the uninstaller left $left files: $(cd "$folder" && find . -type f | head -n5 | tr '\n' ' ')"
echo "PASSED: the installer installs the zip's files, and the uninstaller removes them"

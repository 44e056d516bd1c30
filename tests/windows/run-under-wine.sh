#!/usr/bin/env bash
# The Windows bundle under Wine, on an Xvfb server of its own: unpacks the zip,
# starts qelvora.exe from it (only the DLLs in the bundle beside it), writes a
# screenshot of the worksheet, then drives one whole reading through the window
# with xdotool (types a date and time, clicks 轉換陰曆時間, 轉換干支 and
# 時間取卦, saves through 檔案) and compares the saved report byte for byte with
# the report the Linux build saves for the same reading in the same way. Both
# windows are clicked where the control table places the controls (control_places).
#   run-under-wine.sh <qelvora-…-windows-x64.zip> <Linux qelvora> <control_places> [screenshot.png]
set -euo pipefail
export LC_ALL=C.UTF-8
zip=$(realpath "$1")
linux_program=$(realpath "$2")
places=$("$3")  # the client area's size and the controls' centres, in pixels
screenshot=$(realpath -m "${4:-$(dirname "$zip")/wine-screenshot.png}")

for tool in Xvfb xdotool wine unzip xwd xwdtopnm pnmtopng iconv; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed (scripts/windows installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# Wine runs the bundle as it is, with none of the build's DLL folders on its path.
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/qelvora/wine}
export WINEDLLOVERRIDES="mscoree=;mshtml=" WINEDEBUG=-all
unset WINEPATH
wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "Wine could not set up $WINEPREFIX: $(cat "$work/wineboot.log")"
unzip -q "$zip" -d "$work/bundle"
exe=$(find "$work/bundle" -name qelvora.exe | head -n1)
[ -n "$exe" ] || fail "no qelvora.exe in $zip"

# The reading typed in: 2024/2/10, 13 h, 5:9.
reading=("Text13 2024" "Text14 2" "Text15 10" "Text16 13" "Text18 5:9")
read -r client_width client_height < <(awk '$1 == "client" { print $2, $3 }' <<<"$places")
[ -n "${client_height:-}" ] || fail "control_places gave no client area"
window="" area_left=0 area_top=0

# Finds the worksheet window and where its client area below the menu bar lies.
# Without a window manager Wine draws the frame and title itself; the frame is
# as wide at the sides as below.
find_worksheet() {
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Qelvora$' | head -n1) || return 1
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local border=$(((WIDTH - client_width) / 2))
  area_left=$border
  area_top=$((HEIGHT - border - client_height))
}

click_control() {  # the control's name
  local x y
  read -r x y < <(awk -v name="$1" '$1 == name { print $2, $3 }' <<<"$places") || true
  [ -n "${y:-}" ] || fail "no control $1 in the control table"
  xdotool mousemove --window "$window" $((area_left + x)) $((area_top + y)) click 1
  sleep 0.4
}

# The whole reading, then 檔案 and the path typed into the save dialog; waits for the file.
read_and_save() {
  local path_typed=$1 report=$2 entry
  for entry in "${reading[@]}"; do
    read -r name text <<<"$entry"
    click_control "$name"
    xdotool key ctrl+a
    xdotool type --delay 30 "$text"
  done
  click_control Command1  # 轉換陰曆時間
  click_control Command2  # 轉換干支
  click_control Command5  # 時間取卦
  [ -z "${3:-}" ] || { sleep 0.5; xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$3"; }
  local before
  before=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort)
  xdotool mousemove --window "$window" $((area_left + 16)) $((area_top - 8)) click 1  # 檔案
  local dialog=""
  for _ in $(seq 300); do
    dialog=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '.' 2>/dev/null | sort) | head -n1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || return 1
  sleep 1
  xdotool type --delay 30 "$path_typed"
  xdotool key Return
  for _ in $(seq 200); do [ -s "$report" ] && return 0; sleep 0.1; done
  return 1
}

echo "== The Linux build, for the report to compare with"
QT_QPA_PLATFORM=xcb "$linux_program" >"$work/linux.log" 2>&1 &
linux_pid=$!
pids+=("$linux_pid")
find_worksheet || fail "the Linux window did not appear: $(cat "$work/linux.log")"
read_and_save "$work/linux.txt" "$work/linux.txt" || fail "the Linux build saved no report"
kill "$linux_pid"
wait "$linux_pid" 2>/dev/null || true
sleep 0.5

echo "== qelvora.exe under Wine"
(cd "$(dirname "$exe")" && exec wine ./qelvora.exe) >"$work/wine.log" 2>&1 &
pids+=($!)
find_worksheet || fail "the window did not appear under Wine: $(cat "$work/wine.log")"
mkdir -p "$(dirname "$screenshot")"
# Wine maps the whole Unix tree to drive Z:.
saved=0
read_and_save "Z:$work/wine.txt" "$work/wine.txt" "$screenshot" && saved=1
echo "Wrote $screenshot"
if [ "$saved" = 0 ]; then
  xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"${screenshot%.png}-save.png"
  fail "qelvora.exe saved no report (the screen is in ${screenshot%.png}-save.png)"
fi
cmp "$work/linux.txt" "$work/wine.txt" ||
  fail "the reports differ: Linux $(iconv -f BIG5 -t UTF-8 "$work/linux.txt" | head -n4 | tr '\r\n' '  ')"
echo "PASSED: qelvora.exe saved the same $(stat -c %s "$work/wine.txt") report bytes as the Linux build:" \
  "$(iconv -f BIG5 -t UTF-8 "$work/wine.txt" | sed -n 4p | tr -d '\r')"

#!/usr/bin/env bash
# A whole reading in the real window, driven like a person: the built program on
# its own Xvfb server with the X11 platform; xdotool clicks 取得系統時間,
# 轉換陰曆時間, 轉換干支 and 時間取卦, opens 檔案, types a path into the dialog
# and presses Enter; then the saved report is checked.
#   reading_e2e.sh <path to qelvora>
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail
export LC_ALL=C.UTF-8  # so that the checks below count characters, not bytes
program=$1

for tool in Xvfb xdotool iconv; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/test installs it)"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A server of our own, on the first free display it finds.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Qelvora$' | head -n1) ||
  fail "the window did not appear: $(cat "$work/app.log")"
sleep 0.5

# The client area is 542 x 436 px below the menu bar; controls are placed in twips, 15 to a pixel.
window_height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
menu_height=$((window_height - 436))
click_control() {  # left top width height, in twips from the client area's corner
  local x=$(( ($1 + $3 / 2) / 15 )) y=$(( menu_height + ($2 + $4 / 2) / 15 ))
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
}

before=$(date '+%Y/%-m/%-d/%-H')
click_control 360 360 1815 375    # 取得系統時間
after=$(date '+%Y/%-m/%-d/%-H')
click_control 360 840 1815 375    # 轉換陰曆時間
click_control 360 1320 1815 375   # 轉換干支
click_control 6360 1920 1215 375  # 時間取卦 (inside the frame at 120, 1800)

# 檔案 is the first entry of the menu bar.
xdotool mousemove --window "$window" 16 $((menu_height / 2)) click 1
dialog=""
for _ in $(seq 300); do  # the first window of the program other than the worksheet
  dialog=$(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | grep -v "^$window$" | head -n1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "the save dialog did not open"
sleep 0.5
report="$work/reading.txt"
xdotool type --delay 20 "$report"
xdotool key Return
for _ in $(seq 200); do [ -s "$report" ] && break; sleep 0.1; done
[ -s "$report" ] || fail "no report was written to $report"

text=$(iconv -f BIG5 -t UTF-8 "$report") || fail "the report is not Big5"
lines=$(grep -c $'\r$' "$report")
[ "$lines" -eq 23 ] || fail "expected 23 lines ending in CR LF, found $lines"
[ "$(tail -c 2 "$report" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the last line does not end in CR LF"
mapfile -t lines < <(printf '%s\n' "$text" | tr -d '\r')
# After a cast from the date the number rows follow the first line; the date is the
# fourth line, and the two hexagram names stand above their six lines.
[[ "${lines[1]}" =~ ^年月日時為下卦數:[0-9]+$ ]] || fail "line 2 is '${lines[1]}'"
[[ "${lines[2]}" =~ ^年月日為上卦數:[0-9]+$ ]] || fail "line 3 is '${lines[2]}'"
[[ "${lines[3]}" == "占算時間:$before:"* || "${lines[3]}" == "占算時間:$after:"* ]] ||
  fail "the date line '${lines[3]}' does not match the clock ($before)"
[[ "${lines[8]}" =~ ^本卦:.{3,4}$ ]] || fail "no primary hexagram named: '${lines[8]}'"
[[ "${lines[16]}" =~ ^變卦:.{3,4}$ ]] || fail "no changed hexagram named: '${lines[16]}'"
echo "PASSED: a reading saved through the real window: ${lines[3]} ${lines[8]} ${lines[16]}"

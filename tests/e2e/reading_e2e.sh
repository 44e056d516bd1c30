#!/usr/bin/env bash
# A whole reading in the real window, driven like a person: the built program on
# its own Xvfb server with the X11 platform; xdotool clicks 取得系統時間,
# 轉換陰曆時間 and 轉換干支, types two numbers into the boxes and clicks
# 心易加時辰, opens 檔案, types a path into the dialog and presses Enter; then
# clicks 時間取卦 and saves again. Both saved reports are checked.
#   reading_e2e.sh <path to qelvora> <path to control_places>
# Exits 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail
export LC_ALL=C.UTF-8  # so that the checks below count characters, not bytes
program=$1
places=$("$2")  # the client area's size and the controls' centres, from the control table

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

# A home of the run's own: the file dialog keeps its last folder in the
# configuration folder, and the journal lives in the data folder.
mkdir -m 700 "$work/home" "$work/home/config" "$work/home/data" "$work/home/cache" "$work/home/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/home/runtime"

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

# The client area lies below the menu bar.
window_height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
menu_height=$((window_height - $(awk '$1 == "client" { print $3 }' <<<"$places")))
click_control() {  # the control's name
  local x y
  read -r x y < <(awk -v name="$1" '$1 == name { print $2, $3 }' <<<"$places") || true
  [ -n "${y:-}" ] || fail "no control $1 in the control table"
  xdotool mousemove --window "$window" "$x" $((menu_height + y)) click 1
  sleep 0.3
}
type_into() {  # the box's name, the text that replaces its own
  click_control "$1"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  sleep 0.2
}

# A window of the program other than the worksheet, if one is open.
other_window() {
  xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | grep -v "^$window$" | head -n1 || true
}

save_report() {  # the path to type into the save dialog
  # 檔案 is the first entry of the menu bar.
  xdotool mousemove --window "$window" 16 $((menu_height / 2)) click 1
  local dialog=""
  for _ in $(seq 300); do
    dialog=$(other_window)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "the save dialog did not open"
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  for _ in $(seq 200); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "no report was written to $1"
  for _ in $(seq 100); do [ -z "$(other_window)" ] && break; sleep 0.1; done
  [ -z "$(other_window)" ] || fail "the save dialog stayed open"
  sleep 0.3
}

# A saved report's lines into the array lines, once its Big5 and its 23 CR LF line ends are checked.
read_report() {
  local text count
  text=$(iconv -f BIG5 -t UTF-8 "$1") || fail "$1 is not Big5"
  count=$(grep -c $'\r$' "$1")
  [ "$count" -eq 23 ] || fail "expected 23 lines ending in CR LF in $1, found $count"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the last line of $1 does not end in CR LF"
  mapfile -t lines < <(printf '%s\n' "$text" | tr -d '\r')
}

before=$(date '+%Y/%-m/%-d/%-H')
click_control Command3  # 取得系統時間
after=$(date '+%Y/%-m/%-d/%-H')
click_control Command1  # 轉換陰曆時間
click_control Command2  # 轉換干支

# 心易加時辰 from 5 below and 3 above gives 火風鼎 at any hour; the hour moves its line.
type_into 'Combo1(0)' 5
type_into 'Combo1(1)' 3
click_control Command4
save_report "$work/numbers.txt"
read_report "$work/numbers.txt"
# After a cast from chosen numbers its two numbers follow the first line.
[ "${lines[1]}" = "心易下卦數:5" ] || fail "line 2 after 心易加時辰 is '${lines[1]}'"
[ "${lines[2]}" = "心易上卦數:3" ] || fail "line 3 after 心易加時辰 is '${lines[2]}'"
[ "${lines[8]}" = "本卦:火風鼎" ] || fail "the primary hexagram of 心易加時辰 is '${lines[8]}'"
[[ "${lines[16]}" =~ ^變卦:.{3,4}$ ]] || fail "心易加時辰 named no changed hexagram: '${lines[16]}'"
numbers_cast="${lines[8]} ${lines[16]}"

click_control Command5  # 時間取卦
save_report "$work/reading.txt"
read_report "$work/reading.txt"
# After a cast from the date the number rows follow the first line; the date is the
# fourth line, and the two hexagram names stand above their six lines.
[[ "${lines[1]}" =~ ^年月日時為下卦數:[0-9]+$ ]] || fail "line 2 is '${lines[1]}'"
[[ "${lines[2]}" =~ ^年月日為上卦數:[0-9]+$ ]] || fail "line 3 is '${lines[2]}'"
[[ "${lines[3]}" == "占算時間:$before:"* || "${lines[3]}" == "占算時間:$after:"* ]] ||
  fail "the date line '${lines[3]}' does not match the clock ($before)"
[[ "${lines[8]}" =~ ^本卦:.{3,4}$ ]] || fail "no primary hexagram named: '${lines[8]}'"
[[ "${lines[16]}" =~ ^變卦:.{3,4}$ ]] || fail "no changed hexagram named: '${lines[16]}'"
echo "PASSED: readings saved through the real window: $numbers_cast; ${lines[3]} ${lines[8]} ${lines[16]}"

#!/usr/bin/env bash
# qelvora-cli.exe from the Windows bundle under Wine against the Linux build of
# qelvora-cli: for each case of the table both are run with the same arguments,
# and they must exit alike, write the same bytes on standard output (the text
# and the JSON form of the reading), the same message on standard error, and the
# same Big5 report file, or none on a refusal. No display: the program needs none.
#   cli-under-wine.sh <qelvora-…-windows-x64.zip> <Linux qelvora-cli>
# Exits 77, saying so, when either program is not there to compare.
set -euo pipefail
export LC_ALL=C.UTF-8
zip=$(realpath "$1")
linux_cli=$(realpath -m "$2")

skip() { echo "SKIPPED: $* (the Windows command-line test compares nothing)" >&2; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in wine unzip cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/windows installs it)"
done
[ -x "$linux_cli" ] || skip "no Linux qelvora-cli at $linux_cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/bundle"
exe=$(find "$work/bundle" -name qelvora-cli.exe | head -n1)
[ -n "$exe" ] || skip "$zip holds no qelvora-cli.exe"

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/qelvora/wine}
export WINEDLLOVERRIDES="mscoree=;mshtml=" WINEDEBUG=-all
unset WINEPATH DISPLAY
wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "Wine could not set up $WINEPREFIX: $(cat "$work/wineboot.log")"

# expected exit [and the message a refusal gives] | arguments (REPORT stands for a
# report file of each program's own)
cases=(
  # 時間取卦: the new year's day, a leap month (閏二月 2023), the table's first and last days, hour 子 at both ends
  "0|--date 2024-02-10 --time 13:05:09 --format json --report REPORT"
  "0|--date 2023-04-01 --time 09:00 --format json --report REPORT"
  "0|--date 1912-01-01 --time 00:00:00 --format json --report REPORT"
  "0|--date 2048-12-31 --time 23:59:59 --format json --report REPORT"
  "0|--date 2020-05-23 --time 11:30 --report REPORT"
  # 心易加時辰: the same day as above, odd numbers, numbers the conversions round, a leap month
  "0|--date 2024-02-10 --time 13:05:09 --numbers 3 8 --format json --report REPORT"
  "0|--date 2007-05-03 --time 09:00 --numbers 1 1 --format json --report REPORT"
  "0|--date 2020-05-23 --time 23:30 --numbers 16 9 --format json --report REPORT"
  "0|--date 2020-05-23 --time 23:30 --numbers 0 3 --format json"
  "0|--date 1999-12-31 --time 00:59 --numbers 1.5 1e3 --format json --report REPORT"
  "0|--date 2000-02-29 --time 12:00 --numbers 7 2"
  "0|--date 2024-02-10 --time 13:05:09 --numbers 3 8 --report -"
  # The window's refusals, with its messages: outside the lunar table for both
  # casts, and a trigram number the number box does not take
  "1 Please Check Year Data|--date 1911-12-31 --time 12:00 --format json --report REPORT"
  "1 Please Check Year Data|--date 2049-01-01 --time 12:00 --report REPORT"
  "1 Please Check Year Data|--date 1911-12-31 --time 12:00 --numbers 3 8 --format json --report REPORT"
  "1 Please Check Year Data|--date 2049-01-01 --time 00:00 --numbers 3 8 --report REPORT"
  "1 請檢查下/上卦數|--date 2020-05-23 --time 23:30 --numbers 16 -5 --format json --report REPORT"
  # Usage errors
  "2|--date 2024-02-30 --time 12:00"
  "2|--date 2024-02-10 --time 25:00"
  "2|--date 2024-02-10"
  "2|--date 2024-02-10 --time 12:00 --format xml"
  "2|--date 2024-02-10 --time 12:00 --numbers 3"
  "2|--date 2024-02-10 --time 12:00 --numbers three 8"
)

# run <linux|windows> <case number> <arguments...>: the program's exit code,
# standard output and standard error, and its report file when it wrote one.
run() {
  local side=$1 n=$2
  shift 2
  local dir=$work/$side/$n arguments=() argument
  mkdir -p "$dir"
  for argument in "$@"; do
    if [ "$argument" = REPORT ]; then
      if [ "$side" = linux ]; then argument=$dir/report.txt; else argument=Z:$dir/report.txt; fi
    fi
    arguments+=("$argument")
  done
  local status=0
  if [ "$side" = linux ]; then
    "$linux_cli" "${arguments[@]}" >"$dir/out" 2>"$dir/err" </dev/null || status=$?
  else
    (cd "$(dirname "$exe")" && exec wine ./qelvora-cli.exe "${arguments[@]}") >"$dir/out" 2>"$dir/err" </dev/null ||
      status=$?
  fi
  echo "$status" >"$dir/status"
}

failures=0
n=0
for entry in "${cases[@]}"; do
  n=$((n + 1))
  expected=${entry%%|*}
  message=${expected#? }
  [ "$message" = "$expected" ] && message=""
  expected=${expected%% *}
  read -r -a arguments <<<"${entry#*|}"
  run linux "$n" "${arguments[@]}"
  run windows "$n" "${arguments[@]}"
  linux=$work/linux/$n windows=$work/windows/$n
  problems=()
  [ "$(cat "$linux/status")" = "$expected" ] || problems+=("Linux exits $(cat "$linux/status"), not $expected")
  [ "$(cat "$windows/status")" = "$(cat "$linux/status")" ] || problems+=("exits $(cat "$windows/status")")
  cmp -s "$linux/out" "$windows/out" || problems+=("other standard output")
  # Standard error is a text stream, which Windows ends with CR LF.
  cmp -s "$linux/err" <(tr -d '\r' <"$windows/err") || problems+=("other message: $(head -c 200 "$windows/err")")
  if [ -e "$linux/report.txt" ] || [ -e "$windows/report.txt" ]; then
    if [ ! -e "$windows/report.txt" ]; then problems+=("no report")
    elif [ ! -e "$linux/report.txt" ]; then problems+=("a report where Linux wrote none")
    elif ! cmp -s "$linux/report.txt" "$windows/report.txt"; then problems+=("other report bytes")
    fi
  fi
  if [ "$expected" = 0 ] && [[ " ${arguments[*]} " == *" REPORT "* ]] && [ ! -s "$linux/report.txt" ]; then
    problems+=("Linux wrote no report")
  fi
  if [ "$expected" != 0 ] && [ ! -s "$linux/err" ]; then problems+=("Linux gave no message"); fi
  if [ -n "$message" ] && ! grep -qF -- "$message" "$windows/err"; then problems+=("not the message $message"); fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $n: ${arguments[*]} -> exit $expected, $(wc -c <"$windows/out") bytes out$(
      [ -e "$windows/report.txt" ] && echo ", $(wc -c <"$windows/report.txt") report bytes")"
  else
    failures=$((failures + 1))
    echo "FAIL $n: ${arguments[*]}: $(IFS=';'; echo "${problems[*]}")"
    diff <(cat "$linux/out") <(cat "$windows/out") | head -n 6 || true
  fi
done

[ "$failures" = 0 ] || fail "$failures of $n cases differ between qelvora-cli.exe under Wine and the Linux build"
echo "PASSED: qelvora-cli.exe under Wine answered all $n cases as the Linux build does"

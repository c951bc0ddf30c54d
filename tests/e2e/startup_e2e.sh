#!/usr/bin/env bash
# The read-backs never hold up the window: they start once the window is up, and with every query they run
# hanging (the stand-in tools in the prefix's system folder, each told to wait) the command cards say
# "Checking...", and once the queries answer the cards show what they report. Prints the time from the
# program's start to its first drawn frame, measured by screenshots taken as fast as they come.
#   startup_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
standin=${QEL_TOOL_STANDIN:?the tool stand-in (qel_tool_standin.exe) is set by CTest}
text_extent=${QEL_TEXT_EXTENT:?the text-extent probe (qel_text_extent.exe) is set by CTest}
font="$(dirname "$exe")/assets/Montserrat-Regular.ttf"

# The stand-ins in place of Wine's tools, each held: a read-back that starts waits until released.
system="$WINEPREFIX/drive_c/windows/system32"
tools=(powercfg.exe schtasks.exe netsh.exe WindowsPowerShell/v1.0/powershell.exe)
state="$system/qel-standin"
restore_tools() {
  for tool in "${tools[@]}"; do
    rm -f "$system/$tool"
    [ -e "$system/$tool.qel-original" ] && mv "$system/$tool.qel-original" "$system/$tool"
    wine reg delete 'HKCU\Software\Wine\DllOverrides' /v "$(basename "$tool")" /f >/dev/null 2>&1 || true
  done
  rm -rf "$state"
}
trap 'restore_tools; cleanup' EXIT
mkdir -p "$state"
for tool in "${tools[@]}"; do
  [ -e "$system/$tool" ] && mv "$system/$tool" "$system/$tool.qel-original"
  cp "$standin" "$system/$tool"
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v "$(basename "$tool")" /t REG_SZ /d native /f >/dev/null 2>&1
  touch "$state/$(basename "$tool" .exe)-hold"
done

mark_whats_new_seen
shot="$shots/startup.png"
dashboard_drawn() {  # the CPU card's fill: the first frame is on the screen, faded in
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
started=$(date +%s%N)
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
check "the dashboard is drawn while every read-back hangs" eventually 60 dashboard_drawn
echo "start to first drawn frame: $((($(date +%s%N) - started) / 1000000)) ms (window mapped, faded in, screenshot taken)"
queries_held() { [ "$(grep -c . "$state/calls.txt" 2>/dev/null || echo 0)" -ge 1 ]; }
check "then a read-back query starts, and waits on its tool" eventually 30 queries_held

# The Network page: tcp_autotuning_normal and tcp_ecn_off are its second and third cards; their top-right
# note is right-aligned 24 px in from the list's right edge (x 1506), 23 px below each card's top.
network_x=$(($(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24 | sed -n 5p | awk '{ print int(($1 + $2) / 2) }')))
xdotool mousemove $((x0 + network_x)) $((y0 + 67))
sleep 0.25
xdotool click 1
xdotool mousemove $((x0 + 700)) $((y0 + 960))
read -r ink_left ink_right <<<"$(wine "$text_extent" "$(winepath -w "$font")" 15 "Checking..." 2>/dev/null | tr -d '\r')"
card_shot="$shots/startup_network.png"
says_checking() {  # says_checking ROW: that card's top-right note is as wide as "Checking..." in its font
  screenshot "$card_shot"
  mapfile -t runs < <(bright_columns "$card_shot" $((x0 + 1300)) $((y0 + 152 + 92 * $1 + 23)) 220 18)
  read -r from _ <<<"${runs[0]:-0 0}"
  read -r _ to <<<"${runs[-1]:-0 0}"
  awk -v a="$((to - from + 1))" -v b="$ink_left" -v c="$ink_right" 'BEGIN { d = a - (c - b); exit !(d <= 3 && d >= -3) }'
}
check "the TCP cards say Checking... while their query hangs" eventually 20 says_checking 2

# Released: the queries answer (the stand-in's fresh machine keeps ECN off and auto-tuning normal), and both
# cards show "ON" in the accent.
rm -f "$state"/*-hold
ecn_on() {
  screenshot "$card_shot"
  [ "$(count_near "$card_shot" $((x0 + 1470)) $((y0 + 152 + 92 * 2 + 18)) 40 24 70 85 255 40)" -gt 15 ]
}
check "once answered, the ECN card is in effect" eventually 60 ecn_on

stop_process "$app_pid"
app_pid=""
[ "$failures" -eq 0 ]

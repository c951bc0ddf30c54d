#!/usr/bin/env bash
# The real program under Wine: a second start of the window shows the one already running and ends, and the
# history page, left alone, shows a line another program appends to the log without any input.
#   instance_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
folder=$(data_folder)
rm -f "$folder/history.log"
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

shot="$shots/instance_e2e.png"
dashboard_drawn() {  # the CPU card's fill, once the fade-in has brought the window up
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; exit 1; }

# A second start: it ends by itself, with 0, and the first window stays the only one.
second_exit=none
wine "$exe" >/dev/null 2>&1 &
second_pid=$!
second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }
if eventually 60 second_ended; then
  wait "$second_pid" && second_exit=0 || second_exit=$?
fi
check "a second start ends by itself with 0 (exit: $second_exit)" [ "$second_exit" = 0 ]
windows=$(xwininfo -root -tree 2>/dev/null | grep -c '"Qel Free Ruzideruz":' || true)
check "one window of the program ($windows)" [ "$windows" = 1 ]
check "the first instance still runs" kill -0 "$app_pid"

# The history page, empty, then left alone.
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24)
[ "${#labels[@]}" -eq 10 ] || { echo "FAIL: ten navigation labels expected, found ${#labels[@]}" >&2; exit 1; }
read -r from to <<<"${labels[9]}"
xdotool mousemove $((x0 + (from + to) / 2)) $((y0 + 67)) click 1
xdotool mousemove $((x0 + 700)) $((y0 + 900))
# The marker strip of the first row: 1.5 to 4.5 px inside the row, 11 px in from its top and bottom.
marker_shown() {
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 31)) $((y0 + 165)) 4 20 70 85 255 30)" -gt 10 ]
}
empty_page_shown() {
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 34)) $((y0 + 172)) 600 22 155 155 155 40)" -gt 20 ] && ! marker_shown
}
check "the history page shows its empty line" eventually 20 empty_page_shown

check "the window sleeps on the history page" eventually 20 asleep

# Another program (qel.exe, a script) appends a line; no input reaches the window.
printf '2024-05-01 09:07:03\tdisable_llmnr\tDisable LLMNR\tapply\n' >>"$folder/history.log"
check "the appended line shows without any input" eventually 20 marker_shown

[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Closing the real program under Wine while the installed-packages scan still waits for winget (the stand-in
# holds its list): the window is gone at once, the scan's winget is ended, and the process exits with 0 soon
# after, never waiting for the scan and never touching what has already gone away.
#   close_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
state="$(dirname "$exe")/e2e-close-state"
install_winget_standin "$state" || { echo "FAIL: no Program Files folder in the prefix" >&2; exit 1; }
printf 'Git   Git.Git   2.43.0   winget\r\n' >"$state/list.txt"
touch "$state/list-hold"  # the scan's winget waits until this goes, which it never does here

# The stand-in processes of this run: winget processes whose environment names this run's state folder.
standins_running() {
  local pid
  for pid in $(pgrep -f winget 2>/dev/null); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "QEL_WINGET_STATE=$QEL_WINGET_STATE"; then
      return 0
    fi
  done
  return 1
}

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
scan_waiting() { grep -q '^list' "$state/calls.txt" 2>/dev/null && standins_running; }
check "the scan asked winget for its list, and winget is waiting" eventually 60 scan_waiting

# The close button, once the window takes input (it turns red under the mouse).
xdotool mousemove $((x0 + 1560 - 25)) $((y0 + 24))
check "the close button turns red under the mouse" eventually 30 close_button_red "$x0" "$y0" "$shots/close.png"
clicked_at=$(date +%s%N)
xdotool click 1

window_gone() { [ -z "$(window_geometry "Qel Free Ruzideruz")" ]; }
# The fade takes 250 ms; a busy machine may draw a few frames late.
check "the window is gone within 5 s of the click" eventually 5 window_gone
echo "the window was gone $((($(date +%s%N) - clicked_at) / 1000000)) ms after the click"
process_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
check "the process ends within 20 s of the click" eventually 20 process_ended
status=0
if process_ended; then
  wait "$app_pid" || status=$?
  app_pid=""
  echo "the process ended $((($(date +%s%N) - clicked_at) / 1000000)) ms after the click"
fi
check "exit code 0 (got $status)" [ "$status" -eq 0 ]
no_standin() { ! standins_running; }
check "the scan's winget was ended" eventually 10 no_standin
check "the list was still held: nothing ended the scan but the close" [ -e "$state/list-hold" ]

rm -rf "$state"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# A program of the user without rights holds the one-window claim, as a start of the program without rights
# makes it, beside a look-alike window of the program's class and title. The real program, elevated (as every
# process under Wine is), does not hand that window the foreground and end: it opens its own and runs.
#   squatted_claim_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

child=${QEL_TEST_CHILD:?the test child is set by CTest}
mark_whats_new_seen
ready="$(dirname "$exe")/squatter.ready"
rm -f "$ready"
wine "$child" claimmutex window QelRuzideruzWndClass "Qel Free Ruzideruz" touch "$(winepath -w "$ready")" \
  sleep 600000 >/dev/null 2>&1 &
squatter=$!
squatter_ready() { [ -e "$ready" ]; }
eventually 60 squatter_ready || { echo "FAIL: the squatter never held the claim" >&2; exit 1; }

program_windows() { xwininfo -root -tree 2>/dev/null | grep -c '"Qel Free Ruzideruz":' || true; }
two_windows() { [ "$(program_windows)" -ge 2 ]; }
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
check "the program opens a window of its own beside the look-alike" eventually 90 two_windows
check "and keeps running" kill -0 "$app_pid"

kill "$squatter" 2>/dev/null || true
wait "$squatter" 2>/dev/null || true
rm -f "$ready"
[ "$failures" -eq 0 ]

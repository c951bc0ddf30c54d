#!/usr/bin/env bash
# A keyboard-only journey through the real program under Wine, the pointer resting on the footer, outside
# every control: Ctrl+Tab to Privacy, Tab to the first card (the focus ring shows where), Space stages it
# ("1 selected" and the Review button come up), Ctrl+Enter opens the review, Enter applies, Escape closes the
# results; the registry and the history show the change. Then the same tweak is reverted, by keyboard too,
# so the prefix ends as it began.
#   keyboard_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

# The first card on Privacy: a machine-wide policy value, set to 0 by the tweak.
key='HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection'
value=AllowTelemetry
wine reg delete "$key" /v "$value" /f >/dev/null 2>&1 || true
folder=$(data_folder)
rm -f "$folder/history.log" "$folder/undo.txt"
mark_whats_new_seen

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

shot="$shots/keyboard_e2e.png"
dashboard_drawn() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; exit 1; }
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24)
[ "${#labels[@]}" -eq 10 ] || { echo "FAIL: ten navigation labels expected, found ${#labels[@]}" >&2; exit 1; }
read -r dashboard_from dashboard_to <<<"${labels[0]}"
read -r privacy_from privacy_to <<<"${labels[1]}"
# The pointer on the footer, where nothing takes it; the window has the keyboard.
xdotool mousemove $((x0 + 700)) $((y0 + 975))
window_id=$(xdotool search --name "^Qel Free Ruzideruz$" | head -n 1)
# The window takes the keyboard as when a user switches to it; asked again (for at most 10 s) until X says it
# has it, and a moment more for Wine to make it the active window.
has_keyboard() {
  xdotool windowfocus "$window_id" 2>/dev/null || true
  sleep 0.3
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window_id" ]
}
eventually 10 has_keyboard || echo "the window never had the keyboard by X's account" >&2
# X's focus alone did not always make the window Wine's active one (in a run after another script no key
# reached it): a click where nothing takes it, on the footer under the pointer, activates it as a user's
# switching to it does, and the first key then brings the focus ring back.
xdotool click 1
sleep 1
keys() {  # one key at a time, as a hand types them
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.3
  done
}
# accent_in X Y W H: the number of pixels of the accent in the window's area.
accent_in() { count_near "$shot" $((x0 + $1)) $((y0 + $2)) "$3" "$4" 70 85 255 40; }
shot_accent_at_least() {  # shot_accent_at_least N X Y W H
  screenshot "$shot"
  [ "$(accent_in "$2" "$3" "$4" "$5")" -ge "$1" ]
}

# Ctrl+Tab: Privacy, its label underlined (y 83) and its tab ringed (the ring's top edge just above y 48).
keys ctrl+Tab
underlined() {  # the underline moved off "Dashboard" onto "Privacy"
  screenshot "$shot"
  [ "$(accent_in "$dashboard_from" 82 $((dashboard_to - dashboard_from)) 3)" -eq 0 ] &&
    [ "$(accent_in "$privacy_from" 82 $((privacy_to - privacy_from)) 3)" -gt 20 ]
}
check "Ctrl+Tab shows Privacy" eventually 20 underlined
check "its tab has the focus ring" eventually 10 shot_accent_at_least 40 "$privacy_from" 46 $((privacy_to - privacy_from)) 3

# Tab, Tab: the search field, then the first card, ringed along its left edge (x 28 to 30, y 152 to 244).
keys Tab Tab
check "the first card has the focus ring" eventually 20 shot_accent_at_least 60 27 152 4 92
shot_focus="$shots/keyboard_e2e_focus.png"
cp "$shot" "$shot_focus"

keys space
staged() {  # its check box filled with the accent, and the selection bar's Review button up
  screenshot "$shot"
  [ "$(accent_in 54 180 22 22)" -gt 200 ] && [ "$(accent_in 1360 895 150 30)" -gt 1000 ]
}
check "Space stages the card: 1 selected, and Review comes up" eventually 20 staged

# Ctrl held while Enter is pressed, as a hand does it, and without --clearmodifiers: sent that way (keys, or
# xdotool's chord ctrl+Return), Enter mostly reached the program without its Ctrl in these runs, as if the
# modifier xdotool clears and restores around a key were let go before it; the chord fed to Dear ImGui itself,
# all in one instant, opens the review (tests/ui/keyboard_test.cpp).
xdotool keydown ctrl
sleep 0.3
xdotool key Return
sleep 0.3
xdotool keyup ctrl
sleep 0.3
review_up() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 700)) $((y0 + 250)))" = "8 8 9" ]
}
check "Ctrl+Enter opens the review" eventually 20 review_up
applied_at=$(date +%s)
keys Return
done_up() {  # the results' Done button (accent) at the bottom right of their panel
  screenshot "$shot"
  [ "$(accent_in 970 725 100 30)" -gt 1500 ]
}
check "Enter applies: the results come with their Done" eventually 60 done_up
check "no failure stripe" [ "$(count_near "$shot" $((x0 + 478)) $((y0 + 300)) 3 200 207 18 18 30)" -eq 0 ]
keys Escape
results_gone() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 700)) $((y0 + 250)))" != "8 8 9" ]
}
check "Escape closes the results" eventually 20 results_gone

check "AllowTelemetry is 0 in the registry ($(reg_value "$key" "$value"))" \
  eventually 10 reg_is "$key" "$value" 0x0
history=$(find "$WINEPREFIX/drive_c/users" -path '*QelRuzideruz/history.log' | head -n 1)
logged() { [ -n "$history" ] && awk -F'\t' '$2 == "telemetry_allowtelemetry" && $4 == "apply"' "$history" | grep -q .; }
check "the history has the apply" logged
echo "staged, reviewed and applied in $(($(date +%s) - applied_at)) s by keyboard; screenshots in $shots"

# Back as it was, by keyboard too: the card (still focused) is applied now, so Tab reaches its Revert after
# its details link; Enter opens the revert's review, Enter reverts, Escape closes the results.
keys Tab Tab Return
check "the revert's review opens" eventually 20 review_up
keys Return
check "the revert's results come" eventually 60 done_up
keys Escape
gone() { [ -z "$(reg_value "$key" "$value")" ]; }
check "AllowTelemetry is gone again" eventually 20 gone

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$failures" -eq 0 ]

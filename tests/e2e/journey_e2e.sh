#!/usr/bin/env bash
# The core journey in the real program under Wine, driven like a user: two per-user tweaks found through
# the search box and staged on their cards, reviewed and applied; the results overlay, the registry, the
# history log and the cards' "ON"; then one tweak reverted from its card through the review, which says it
# puts back the value from before, and the registry holds the user's own value again, not the catalog's.
#   journey_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
text_extent=${QEL_TEXT_EXTENT:?the text-extent probe (qel_text_extent.exe) is set by CTest}
font="$(dirname "$exe")/assets/Montserrat-Regular.ttf"

# The two tweaks: per-user registry values, so no rights are needed.
menu_key='HKCU\Control Panel\Desktop'
feedback_key='HKCU\Software\Microsoft\Siuf\Rules'
reg_value() {  # reg_value KEY NAME: the data column of `reg query`, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { print $NF }'
}
# Start from a menu delay the user chose (250 ms; Windows' own is 400, the revert line's value) and no
# feedback value, whatever an earlier test left behind, with no history and no undo records.
wine reg add "$menu_key" /v MenuShowDelay /t REG_SZ /d 250 /f >/dev/null 2>&1
wine reg delete "$feedback_key" /v NumberOfSIUFInPeriod /f >/dev/null 2>&1 || true
folder=$(data_folder)
rm -f "$folder/history.log" "$folder/undo.txt"

# Not a first start: the what's-new overlay would cover what this test clicks.
mark_whats_new_seen
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
sleep 1

# Like a hand on a mouse: the pointer rests on the target a moment before the button goes down (a card
# takes the hover a frame after the pointer arrives, as the links drawn over it get first call).
click() {
  xdotool mousemove $((x0 + $1)) $((y0 + $2))
  sleep 0.25
  xdotool click 1
  sleep "${3:-0.4}"
}
search_for() {  # replaces the search text
  click 1300 126
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "$1"
  wait_until_typed
}
# Wine hands the keys over behind xdotool, the more so on a busy machine; the pointer's move and the click
# must not arrive in the same frame as the last of them. Typing is over when the text in the search field
# stops growing (its right end, caret and all, within a few pixels) for a second.
wait_until_typed() {
  wait_for_steady_text $((x0 + 1225)) $((y0 + 114)) 220 24
}
# Layout at 96 DPI: cards from y 152, 92 px each, 30 px in; the list is 1500 px wide.
# A card is clicked once it shows the hover (a click in the frame the pointer arrives would go to nothing),
# and the click has landed when its check box fills with the accent.
card_shot="$shots/journey_card.png"
card_row0_hovered() { screenshot "$card_shot"; [ "$(pixel "$card_shot" $((x0 + 1300)) $((y0 + 200)))" != "0 0 0" ]; }
card_row0_checked() { screenshot "$card_shot"; [ "$(count_near "$card_shot" $((x0 + 45)) $((y0 + 170)) 30 25 70 85 255 40)" -gt 20 ]; }
card_row0() {
  xdotool mousemove $((x0 + 630)) $((y0 + 182))
  eventually 20 card_row0_hovered || true
  xdotool click 1
  eventually 20 card_row0_checked || true
}

search_for "menu_show_delay"
card_row0
search_for "feedback_notifications"
card_row0
shot="$shots/journey_staged.png"
review_button_up() {  # the selection bar slides in over a few frames
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 1360)) $((y0 + 895)) 150 30 70 85 255 30)" -gt 1000 ]
}
check "selection bar up with its Review button (accent)" eventually 20 review_button_up

# Review, then Apply (Wine's user is an administrator, so the button reads "Apply").
click 1437 917 0.3
shot="$shots/journey_review.png"
review_panel_up() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 700)) $((y0 + 250)))" = "8 8 9" ]
}
eventually 20 review_panel_up || true
check "review overlay dims the page" [ "$(pixel "$shot" $((x0 + 100)) $((y0 + 500)))" = "0 0 0" ]
check "review panel drawn" [ "$(pixel "$shot" $((x0 + 700)) $((y0 + 250)))" = "8 8 9" ]
check "two change boxes listed" [ "$(count_near "$shot" $((x0 + 460)) $((y0 + 290)) 4 300 42 42 42 0)" -ge 4 ]
apply_at=$(date +%s)
click 1055 761 0.3
shot="$shots/journey_results.png"
for _ in $(seq 1 60); do
  screenshot "$shot"
  # Finished: the Done button (accent) at the bottom right of the results panel.
  [ "$(count_near "$shot" $((x0 + 970)) $((y0 + 725)) 100 30 70 85 255 30)" -gt 1500 ] && break
  sleep 0.5
done
check "results overlay finished with its Done button" \
  [ "$(count_near "$shot" $((x0 + 970)) $((y0 + 725)) 100 30 70 85 255 30)" -gt 1500 ]
check "two result rows, both with the accent stripe" \
  [ "$(count_near "$shot" $((x0 + 478)) $((y0 + 310)) 3 96 70 85 255 30)" -ge 80 ]
check "no failure stripe" [ "$(count_near "$shot" $((x0 + 478)) $((y0 + 300)) 3 200 207 18 18 30)" -eq 0 ]

# A `reg query` now and then prints nothing on a busy machine: a value is read until it shows.
reg_is() { [ "$(reg_value "$1" "$2")" = "$3" ]; }
check "MenuShowDelay is 100 in the registry ($(reg_value "$menu_key" MenuShowDelay))" \
  eventually 10 reg_is "$menu_key" MenuShowDelay 100
check "NumberOfSIUFInPeriod is 0 ($(reg_value "$feedback_key" NumberOfSIUFInPeriod))" \
  eventually 10 reg_is "$feedback_key" NumberOfSIUFInPeriod 0x0
history=$(find "$WINEPREFIX/drive_c/users" -path '*QelRuzideruz/history.log' | head -n 1)
check "history log written" [ -n "$history" ]
log_lines() {  # log_lines ID ACTION: how many history lines record that action on that tweak
  awk -F'\t' -v id="$1" -v action="$2" '$2 == id && $4 == action { n++ } END { print n + 0 }' "$history"
}
check "one apply line for menu_show_delay" [ "$(log_lines menu_show_delay apply)" -eq 1 ]
check "one apply line for feedback_notifications" [ "$(log_lines feedback_notifications apply)" -eq 1 ]

click 1022 741 0.8
search_for "menu_show_delay"
shot="$shots/journey_applied.png"
on_shown() {
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 1470)) $((y0 + 170)) 40 24 70 85 255 40)" -gt 15 ]
}
eventually 20 on_shown || true
# An applied card: the full accent bar at its left, "ON" in the accent at the right, and no check box.
check "applied card shows ON in the accent" \
  [ "$(count_near "$shot" $((x0 + 1470)) $((y0 + 170)) 40 24 70 85 255 40)" -gt 15 ]
check "applied card has the full accent bar" \
  [ "$(count_near "$shot" $((x0 + 31)) $((y0 + 175)) 4 40 70 85 255 30)" -gt 60 ]
check "applied card has a Revert button outline" \
  [ "$(count_near "$shot" $((x0 + 1400)) $((y0 + 201)) 110 1 42 42 42 5)" -gt 50 ]

# Revert from the card: the review opens on that one tweak, and under its change says where the value comes
# from. Its ink there must end where that sentence's does, with the record's time in it, and not be amber.
click 1460 216 0.3
taken=$(awk -F'\t' '$1 == "reg" && $2 == "menu_show_delay" { print substr($3, 1, 16); exit }' "$folder/undo.txt")
check "the apply kept an undo record ($taken)" [ -n "$taken" ]
sentence="Puts back the value from before it was applied ($taken)."
read -r _ sentence_right <<<"$(wine "$text_extent" "$(winepath -w "$font")" 15 "$sentence" 2>/dev/null | tr -d '\r')"
shot="$shots/journey_revert_review.png"
# The review's first row: its box at (448, 287), the change line at y 316, the line under it at y 335.
source_line_drawn() {
  screenshot "$shot"
  mapfile -t runs < <(bright_columns "$shot" $((x0 + 452)) $((y0 + 334)) 640 18)
  read -r _ run_to <<<"${runs[-1]:-0 0}"
  local right=$((run_to + 452 - 462 + 1))
  awk -v a="$right" -v b="${sentence_right:-0}" 'BEGIN { d = a - b; exit !(d <= 3 && d >= -3) }'
}
check "the review says it puts back the value from before it was applied" eventually 20 source_line_drawn
check "in the secondary text colour, not the warning amber" \
  [ "$(count_near "$shot" $((x0 + 452)) $((y0 + 334)) 640 18 240 166 38 40)" -eq 0 ]
click 1070 761 0.3  # the review's "Revert"
for _ in $(seq 1 60); do
  [ "$(reg_value "$menu_key" MenuShowDelay)" = 250 ] && break
  sleep 0.5
done
check "MenuShowDelay back to the user's 250 ($(reg_value "$menu_key" MenuShowDelay))" \
  eventually 10 reg_is "$menu_key" MenuShowDelay 250
record_dropped() { ! grep -q "menu_show_delay" "$folder/undo.txt"; }
check "the undo record is dropped once everything is back" eventually 20 record_dropped
revert_logged() { [ "$(log_lines menu_show_delay revert)" -eq 1 ]; }
check "one revert line for menu_show_delay" eventually 20 revert_logged
shot="$shots/journey_reverted.png"
results_dim_page() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 100)) $((y0 + 500)))" = "0 0 0" ]
}
check "the revert's results overlay is up" eventually 20 results_dim_page
echo "batch and revert took $(($(date +%s) - apply_at)) s; screenshots in $shots"

stop_process "$app_pid"
app_pid=""
[ "$failures" -eq 0 ]

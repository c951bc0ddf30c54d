#!/usr/bin/env bash
# A first start in the real program under Wine, driven like a user: the what's-new overlay over the pages,
# dismissed with Escape (which writes its marker); on the presets page a share code pasted from the system
# clipboard into the import field stages its tweaks and "Save preset" writes them to presets.txt under a
# typed name; the history page lists a seeded log newest first.
#   presets_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

# The two tweaks of the code: per-user registry values, back at their Windows defaults so both can stage.
wine reg add 'HKCU\Control Panel\Desktop' /v MenuShowDelay /t REG_SZ /d 400 /f >/dev/null 2>&1
wine reg delete 'HKCU\Software\Microsoft\Siuf\Rules' /v NumberOfSIUFInPeriod /f >/dev/null 2>&1 || true

# A first start: no marker, no presets; a log of three lines, the newest a revert.
folder=$(data_folder)
rm -f "$folder/changelog-v1_1.flag" "$folder/presets.txt" "$folder/pending.txt"
printf '%s\t%s\t%s\t%s\n' \
  "2024-05-01 09:00:00" menu_show_delay "Menu show delay" apply \
  "2024-05-02 10:00:00" feedback_notifications "Feedback notifications" apply \
  "2024-05-03 11:00:00" menu_show_delay "Menu show delay" revert >"$folder/history.log"

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

# wait_for DESCRIPTION SECONDS COMMAND...: a check that waits for what it looks for.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  check "$what" eventually "$seconds" "$@"
}
shot="$shots/presets_e2e.png"
near() {  # near X Y W H R G B MIN: at least MIN pixels of the area within 30 of the colour, on a new screenshot
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + $1)) $((y0 + $2)) "$3" "$4" "$5" "$6" "$7" 30)" -ge "$8" ]
}
pixel_is() {  # pixel_is X Y "R G B" on a new screenshot
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + $1)) $((y0 + $2)))" = "$3" ]
}
click() {
  xdotool mousemove $((x0 + $1)) $((y0 + $2))
  sleep 0.25
  xdotool click 1
  sleep 0.4
}
# A field is a 36 px box; its text line lies 10 to 26 px down, from 16 px inside either edge (clear of the
# box's and the input frame's outlines). Typing is over when the text stops growing (its right end within a
# few pixels) for a second: Wine hands the keys over behind xdotool, the more so on a busy machine.
type_into() {  # type_into FIELD_X FIELD_Y FIELD_W TEXT
  click $(($1 + 40)) $(($2 + 18))
  xdotool type --delay 40 "$4"
  wait_for_text "$1" "$2" "$3"
}
paste_into() {  # paste_into FIELD_X FIELD_Y FIELD_W: Ctrl+V into the field
  click $(($1 + 40)) $(($2 + 18))
  xdotool key ctrl+v
  wait_for_text "$1" "$2" "$3"
}
wait_for_text() {  # wait_for_text FIELD_X FIELD_Y FIELD_W
  wait_for_steady_text $((x0 + $1 + 16)) $((y0 + $2 + 10)) $(($3 - 32)) 16
}

# The overlay: its "Get started" button in the accent, the pages dimmed below (the footer's fill darkened).
wait_for "what's-new overlay up with its Get started button" 30 near 932 737 160 42 70 85 255 3000
check "the footer under the overlay is dimmed" [ "$(pixel "$shot" $((x0 + 1000)) $((y0 + 975)))" != "5 5 6" ]
screenshot "$shots/presets_e2e_whats_new.png"
# Escape, once the window has the keyboard: a click beside the panel, which leaves the overlay up.
click 200 500
check "a click beside the panel leaves it up" near 932 737 160 42 70 85 255 3000
xdotool key Escape
wait_for "Escape wrote the marker" 30 test -f "$folder/changelog-v1_1.flag"
check "the marker is the 9 bytes v1.0-beta" [ "$(cat "$folder/changelog-v1_1.flag" 2>/dev/null)" = "v1.0-beta" ]
wait_for "the overlay is gone and the footer shows" 10 pixel_is 1000 975 "5 5 6"

# The navigation labels, measured on the bar: Presets is the eighth, History the tenth.
screenshot "$shot"
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24)
check "ten navigation labels (found ${#labels[@]})" [ "${#labels[@]}" -eq 10 ]
read -r from to <<<"${labels[7]:-0 0}"
click $(((from + to) / 2)) 67

# Presets page at 96 DPI: the share card from y 186, the import field from x 212 at y 252 (1166 wide), the
# Import button at 1450; the save card from y 310, the name field from x 50 at y 356, Save preset at 1435.
wait_for "presets page with its share card" 10 pixel_is 1000 200 "5 5 5"
# The code comes from another program through the system clipboard, as a friend's code would.
printf '%s' "qelset:shared:menu_show_delay,feedback_notifications" | xclip -selection clipboard
paste_into 212 252 1166
click 1450 270
wait_for "the selection bar is up with its Review button" 10 near 1360 895 150 30 70 85 255 1000
type_into 50 356 1298 "Two tweaks"
click 1435 374
wait_for "Save preset wrote presets.txt" 10 test -f "$folder/presets.txt"
# Both tweaks were staged by the code: the preset holds them, in catalog order.
check "presets.txt holds the preset's line ($(tr '\t\n' '|;' <"$folder/presets.txt" 2>/dev/null))" \
  [ "$(cat "$folder/presets.txt" 2>/dev/null)" = "$(printf 'Two tweaks\tfeedback_notifications,menu_show_delay')" ]
# The rows follow the status line, from y 442.
wait_for "a row for the preset" 10 pixel_is 1000 460 "5 5 5"
screenshot "$shots/presets_e2e_presets.png"

# History page: rows from y 152, 52 px apart; the newest line, a revert, first with the red marker.
read -r from to <<<"${labels[9]:-0 0}"
click $(((from + to) / 2)) 67
wait_for "history page with its first row" 10 pixel_is 1000 174 "5 5 5"
sleep 0.5
screenshot "$shot"
cp "$shot" "$shots/presets_e2e_history.png"
for row in 0 1 2; do
  check "history row $row drawn" [ "$(pixel "$shot" $((x0 + 1000)) $((y0 + 174 + 52 * row)))" = "5 5 5" ]
done
check "no fourth row" [ "$(pixel "$shot" $((x0 + 1000)) $((y0 + 174 + 52 * 3)))" = "0 0 0" ]
check "the newest row is the revert (red marker)" [ "$(count_near "$shot" $((x0 + 31)) $((y0 + 163)) 4 22 207 18 18 40)" -ge 20 ]
for row in 1 2; do
  check "row $row is an apply (accent marker)" \
    [ "$(count_near "$shot" $((x0 + 31)) $((y0 + 163 + 52 * row)) 4 22 70 85 255 40)" -ge 20 ]
done

stop_process "$app_pid"
app_pid=""
echo "screenshots in $shots"
[ "$failures" -eq 0 ]

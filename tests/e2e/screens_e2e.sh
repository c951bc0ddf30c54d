#!/usr/bin/env bash
# The window on the screens of small and scaled laptops, under Wine with the display scale set as Windows sets
# it: a 1366x768 screen at 96 DPI, and a 1920x1080 one at 120 and at 144 DPI (125 % and 150 %). On each, the
# window opens wholly on the screen, at the work area less its margin since the designed size does not fit, and
# is used as a user would: a tweak found with the search box and staged on its card, the Review button, Apply,
# the results closed with Done, and the close button, which ends the program. Before this work the window
# stood off every edge of these screens, its title bar and its Review button out of reach.
#   screens_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

menu_key='HKCU\Control Panel\Desktop'
reg_value() {  # reg_value KEY NAME: the data column of `reg query`, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { print $NF }'
}
reg_is() { [ "$(reg_value "$1" "$2")" = "$3" ]; }
user_delay=$(reg_value "$menu_key" MenuShowDelay)
mark_whats_new_seen
forget_window_place
folder=$(dirname "$window_place_kept")

# In the window's own pixels: X0 Y0 is its top-left corner on the screen.
click_at() {
  xdotool mousemove $((x0 + $1)) $((y0 + $2))
  sleep 0.25
  xdotool click 1
}
shot_now() { screenshot "$shot"; }
# count_in X Y W H R G B TOLERANCE: count_near on a fresh screenshot, in the window's own pixels.
count_in() {
  shot_now
  count_near "$shot" $((x0 + $1)) $((y0 + $2)) "$3" "$4" "$5" "$6" "$7" "$8"
}
more_than() { [ "$("${@:2}")" -gt "$1" ]; }

# screen WIDTH HEIGHT DPI EXPECTED: one round on a screen of that size and scale, the window expected at
# EXPECTED (WIDTHxHEIGHT+X+Y).
screen() {
  local sw=$1 sh=$2 dpi=$3 expected=$4
  echo "--- a ${sw}x${sh} screen at $dpi DPI"
  use_screen "$sw" "$sh" "$dpi"
  scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
  area=$(awk -v s="$scale" 'BEGIN { printf "%d", s * s * 100 }')  # a pixel count at 100 % becomes this many %
  shot="$shots/screens_${sw}x${sh}_${dpi}.png"
  # The tweak is not in effect yet, and the program opens as on a first start on this screen.
  wine reg add "$menu_key" /v MenuShowDelay /t REG_SZ /d 400 /f >/dev/null 2>&1
  rm -f "$folder/window.txt"

  wine "$exe" >/dev/null 2>&1 &
  app_pid=$!
  if ! geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid"); then
    local status=0
    kill -0 "$app_pid" 2>/dev/null || wait "$app_pid" || status=$?
    echo "FAIL: no window appeared (the program's exit code: $status)" >&2
    return 1
  fi
  IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
  read_place || { echo "FAIL: the probe found no window" >&2; return 1; }
  check "the window has the screen's scale ($wdpi DPI)" [ "$wdpi" = "$dpi" ]
  on_work_area() {
    [ "$wx" -ge "$work_l" ] && [ "$wy" -ge "$work_t" ] && [ $((wx + ww)) -le "$work_r" ] && [ $((wy + wh)) -le "$work_b" ]
  }
  check "the window lies wholly on the work area (${ww}x$wh+$wx+$wy on $work_l,$work_t-$work_r,$work_b)" on_work_area
  check "at the work area less its margin (X: $geometry, Win32: ${ww}x$wh+$wx+$wy)" \
    [ "$geometry ${ww}x$wh+$wx+$wy" = "$expected $expected" ]

  dashboard_drawn() { [ "$(count_in "$(scaled 40)" "$(scaled 160)" 4 4 5 5 5 0)" -eq 16 ]; }
  eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; return 1; }

  # The search box at the content's top right, its text field left of the Ctrl K badge.
  click_at $((ww - $(scaled 260))) "$(scaled 126)"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "menu_show_delay"
  wait_for_steady_text $((x0 + ww - $(scaled 335))) $((y0 + $(scaled 114))) "$(scaled 220)" "$(scaled 24)"
  # The first card: its body takes the click once it shows the hover, and its check box fills with the accent.
  xdotool mousemove $((x0 + $(scaled 630))) $((y0 + $(scaled 182)))
  card_hovered() { shot_now; [ "$(pixel "$shot" $((x0 + ww - $(scaled 260))) $((y0 + $(scaled 200))))" != "0 0 0" ]; }
  eventually 20 card_hovered || true
  xdotool click 1
  check "the card is staged" eventually 20 more_than 20 count_in "$(scaled 45)" "$(scaled 170)" "$(scaled 30)" \
    "$(scaled 25)" 70 85 255 40

  # The selection bar, 18 px above the footer at the content's bottom, with its Review button at the right.
  check "the selection bar shows its Review button" eventually 20 more_than $((1000 * area / 100)) count_in \
    $((ww - $(scaled 200))) $((wh - $(scaled 95))) "$(scaled 150)" "$(scaled 30)" 70 85 255 30
  click_at $((ww - $(scaled 123))) $((wh - $(scaled 73)))

  # The review panel, centred, at most 700 x 600 and 160 x 140 smaller than the window; Apply at its bottom
  # right.
  local pw ph px py
  pw=$(awk -v w="$ww" -v s="$scale" 'BEGIN { a = w - 160 * s; b = 700 * s; printf "%d", (a < b ? a : b) }')
  ph=$(awk -v h="$wh" -v s="$scale" 'BEGIN { a = h - 140 * s; b = 600 * s; printf "%d", (a < b ? a : b) }')
  px=$(((ww - pw) / 2))
  py=$(((wh - ph) / 2))
  review_up() { shot_now; [ "$(pixel "$shot" $((x0 + px + $(scaled 10))) $((y0 + py + $(scaled 10))))" = "8 8 9" ]; }
  check "the Review button opens the review" eventually 20 review_up
  click_at $((px + pw - $(scaled 50))) $((py + ph - $(scaled 34)))

  # The results panel: at most 640 x 560; Done at its bottom right once the batch has finished.
  pw=$(awk -v w="$ww" -v s="$scale" 'BEGIN { a = w - 160 * s; b = 640 * s; printf "%d", (a < b ? a : b) }')
  ph=$(awk -v h="$wh" -v s="$scale" 'BEGIN { a = h - 140 * s; b = 560 * s; printf "%d", (a < b ? a : b) }')
  px=$(((ww - pw) / 2))
  py=$(((wh - ph) / 2))
  check "Apply runs the batch to its results and their Done button" eventually 60 more_than $((1500 * area / 100)) \
    count_in $((px + pw - $(scaled 130))) $((py + ph - $(scaled 50))) "$(scaled 100)" "$(scaled 30)" 70 85 255 30
  check "its row has the accent stripe of a success" \
    [ "$(count_near "$shot" $((x0 + px + $(scaled 18))) $((y0 + py + $(scaled 92))) "$(scaled 3)" "$(scaled 44)" \
      70 85 255 30)" -ge $((60 * area / 100)) ]
  check "and no failure stripe" \
    [ "$(count_near "$shot" $((x0 + px + $(scaled 18))) $((y0 + py + $(scaled 92))) "$(scaled 3)" "$(scaled 200)" \
      207 18 18 30)" -eq 0 ]
  check "MenuShowDelay is 100 in the registry ($(reg_value "$menu_key" MenuShowDelay))" \
    eventually 10 reg_is "$menu_key" MenuShowDelay 100
  click_at $((px + pw - $(scaled 78))) $((py + ph - $(scaled 34)))
  results_gone() { shot_now; [ "$(pixel "$shot" $((x0 + px + $(scaled 10))) $((y0 + py + $(scaled 10))))" != "8 8 9" ]; }
  check "Done closes the results" eventually 20 results_gone
  check "the card says ON" eventually 20 more_than 15 count_in $((ww - $(scaled 90))) "$(scaled 170)" "$(scaled 40)" \
    "$(scaled 24)" 70 85 255 40

  close_by_its_button "$ww"
  check "the window's place is remembered for this screen" \
    grep -q "^display 0 0 $sw $sh window $wx $wy $((wx + ww)) $((wy + wh)) dpi $dpi maximized 0$" "$folder/window.txt"
}

screen 1366 768 96 "1334x736+16+16"
screen 1920 1080 120 "1880x1040+20+20"
screen 1920 1080 144 "1872x1032+24+24"

if [ -n "$user_delay" ]; then
  wine reg add "$menu_key" /v MenuShowDelay /t REG_SZ /d "$user_delay" /f >/dev/null 2>&1
fi
echo "screenshots in $shots"
[ "$failures" -eq 0 ]

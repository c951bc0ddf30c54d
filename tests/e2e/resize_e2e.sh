#!/usr/bin/env bash
# The borderless window handled as a user handles a window, under Wine: its right edge dragged out (the
# window grows and draws every size while the button is held), a corner dragged in to the smallest size it
# takes, moved by its title bar, maximised and restored by double clicks on it; left alone afterwards it costs
# nothing; closed and started again it opens where it was. Then a WM_DPICHANGED as Windows sends it when the
# window moves to a monitor of another scale (Wine never sends one): the window takes the suggested rectangle
# kept on the screen, and its close button, drawn at the new scale, still ends the program.
#   resize_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
forget_window_place
title="Qel Free Ruzideruz"
shot="$shots/resize.png"
scale=1

start_program() {
  wine "$exe" >/dev/null 2>&1 &
  app_pid=$!
  geometry=$(wait_for_window "$title" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
  IFS='x+' read -r w h x0 y0 <<<"$geometry"
}
# The X window's geometry is WIDTHxHEIGHT+X+Y.
geometry_is() { [ "$(window_geometry "$title")" = "$1" ]; }
take_geometry() { IFS='x+' read -r w h x0 y0 <<<"$(window_geometry "$title")"; }
# The close button's cross, drawn in the secondary text colour 25 px in from the right edge (at this scale).
cross_drawn() {
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + w - $(scaled 35))) $((y0 + $(scaled 14))) "$(scaled 20)" "$(scaled 20)" \
    155 155 155 60)" -gt 5 ]
}
# press X Y / move X Y / release: the left button held from one point to another, like a hand, in steps.
press() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.3; }
move_to() { xdotool mousemove "$1" "$2"; sleep 0.3; }
release() { xdotool mouseup 1; sleep 0.5; }

start_program
check "a first start on a 1920x1080 screen: 1560x990, centred ($geometry)" [ "$geometry" = "1560x990+180+45" ]
dashboard_drawn() { screenshot "$shot"; [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]; }
eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; exit 1; }
# To the Privacy page, where a window left alone has nothing to draw.
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) "$w" 24)
read -r from to <<<"${labels[1]}"
xdotool mousemove $((x0 + (from + to) / 2)) $((y0 + 67)) click 1

# The right edge, 150 px out: the window follows the pointer while the button is held, and draws each size.
press $((x0 + w - 2)) $((y0 + h / 2))
move_to $((x0 + w + 70)) $((y0 + h / 2))
move_to $((x0 + w + 148)) $((y0 + h / 2))
grown_and_drawn() { take_geometry; [ "$w" -gt 1560 ] && cross_drawn; }
check "while the edge is dragged the window grows and draws its title bar to the new edge" eventually 20 grown_and_drawn
release
check "the right edge dragged 150 px out: 1710x990 ($(window_geometry "$title"))" eventually 10 geometry_is "1710x990+180+45"
take_geometry
check "the close button is drawn at the new right edge" eventually 10 cross_drawn
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) "$w" 24)
check "the ten navigation labels stand in the navigation bar (${#labels[@]})" [ "${#labels[@]}" -eq 10 ]

# The bottom-right corner, far up and left: the window stops at its smallest size, 900x520.
press $((x0 + w - 2)) $((y0 + h - 2))
move_to $((x0 + 600)) $((y0 + 300))
move_to $((x0 + 200)) $((y0 + 100))
release
check "a corner dragged in stops at the smallest size ($(window_geometry "$title"))" \
  eventually 10 geometry_is "900x520+180+45"
take_geometry
check "the smallest window draws its close button" eventually 10 cross_drawn
# And out again a little, by the corner.
press $((x0 + w - 2)) $((y0 + h - 2))
move_to $((x0 + w + 100)) $((y0 + h + 100))
move_to $((x0 + w + 300)) $((y0 + h + 200))
release
# Wine's size loop puts the corner a pixel or two off the pointer.
size_about() { take_geometry; [ $((w - $1)) -le 4 ] && [ $(($1 - w)) -le 4 ] && [ $((h - $2)) -le 4 ] && [ $(($2 - h)) -le 4 ]; }
check "the corner dragged out: about 1200x720 ($(window_geometry "$title"))" eventually 10 size_about 1200 720
take_geometry
size="${w}x$h"

# Left alone, it costs nothing again.
xdotool mousemove $((x0 + 600)) $((y0 + 300))
crop_sum() { import -window root -crop "$1" +repage -depth 8 rgb:- | md5sum; }
still_sum=""
still() {
  local before=$still_sum
  still_sum=$(crop_sum "$1")
  [ "$before" = "$still_sum" ]
}
eventually 20 still "${w}x${h}+$x0+$y0" || true
idle=$(cpu_share 10)
check "left alone after the resize, at most 5 % of one core (got $idle %)" at_most "$idle" 5

# Moved by its title bar.
press $((x0 + 400)) $((y0 + 20))
move_to $((x0 + 430)) $((y0 + 40))
move_to $((x0 + 460)) $((y0 + 60))
release
check "dragged by the title bar, the window moves with the pointer ($(window_geometry "$title"))" \
  eventually 10 geometry_is "$size+240+85"
take_geometry

# A double click on the title bar maximises, another restores. (Without a window manager Wine leaves an X
# window its size when it is maximised, so only the state and the place show here.)
maximised_is() { read_place && [ "$wmax" = "$1" ]; }
xdotool mousemove $((x0 + 400)) $((y0 + 20)) click --repeat 2 --delay 80 1
check "a double click on the title bar maximises the window" eventually 10 maximised_is 1
sleep 0.5
read_place
xdotool mousemove $((wx + 400)) $((wy + 20)) click --repeat 2 --delay 80 1
check "another restores it" eventually 10 maximised_is 0
check "to where it was ($(window_geometry "$title"))" eventually 10 geometry_is "$size+240+85"

close_by_its_button "$w"
remembered="display 0 0 1920 1080 window 240 85 $((240 + w)) $((85 + h)) dpi 96 maximized 0"
check "its place is remembered ($(tail -n 1 "$window_place_kept"))" grep -qx "$remembered" "$window_place_kept"
start_program
# Shown (still transparent) at the size that fits, the window takes its remembered place once the start-up
# work has read it, before it fades in.
check "started again, it opens where it was ($(window_geometry "$title"))" eventually 10 geometry_is "$size+240+85"
take_geometry
eventually 30 cross_drawn || true

# Dragged to a monitor at 150 %: Windows suggests the same window at 1.5 times its size, 1800x1080 here, which
# the 1920x1080 screen holds.
check "WM_DPICHANGED sent" [ "$(run_probe --dpi-changed 144 100 50 1800 1080)" = "sent" ]
check "the window takes the suggested rectangle, kept on the screen ($(window_geometry "$title"))" \
  eventually 10 geometry_is "1800x1080+100+0"
take_geometry
scale=1.5
check "and draws at the new scale: its close button 37 px in from the edge" eventually 20 cross_drawn
close_by_its_button "$w"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The real program under Wine, left alone: on a category page it draws nothing and costs (almost) no CPU, yet
# a click on the navigation shows the new page at once; the caret of the search field keeps blinking. The
# CPU time is the process's own (user + system, from /proc) over 10 s of being left alone; the dashboard and
# the search field are measured too and printed, for comparison.
#   idle_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

shot="$shots/idle_e2e.png"
dashboard_drawn() {  # the CPU card's fill, once the fade-in has brought the window up
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; exit 1; }
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24)
[ "${#labels[@]}" -eq 10 ] || { echo "FAIL: ten navigation labels expected, found ${#labels[@]}" >&2; exit 1; }
nav_x() { local from to; read -r from to <<<"${labels[$1]}"; echo $((x0 + (from + to) / 2)); }
nav_y=$((y0 + 67))

# idle_cpu: the share of one core the process used while left alone for 10 s, in percent.
idle_cpu() { cpu_share 10; }

# A crop of the screen, as a checksum: two equal ones in a row mean nothing there is moving any more.
crop_sum() { import -window root -crop "$1" +repage -depth 8 rgb:- | md5sum; }
list_area="1500x700+$((x0 + 30))+$((y0 + 152))"
still() {
  local before=${still_sum:-}
  still_sum=$(crop_sum "$1")
  [ "$before" = "$still_sum" ]
}

# shown_within AREA BEFORE: milliseconds from now until a screenshot, finished by then, shows the screen's
# AREA other than the checksum BEFORE (screenshots as fast as they come); nothing when 5 s pass first.
shown_within() {
  local start sum taken
  start=$(date +%s%N)
  while :; do
    sum=$(crop_sum "$1")
    taken=$(($(date +%s%N) - start))
    if [ "$sum" != "$2" ]; then
      echo $((taken / 1000000))
      return 0
    fi
    [ "$taken" -gt 5000000000 ] && return 0
  done
}
title_area="300x40+$((x0 + 25))+$((y0 + 104))"

# The dashboard draws every frame: its bars slide between the readings.
xdotool mousemove $((x0 + 700)) $((y0 + 820))
dashboard_cpu=$(idle_cpu)
echo "idle CPU, dashboard: $dashboard_cpu % of one core"

# How fast this machine shows a page switched by a click while the program draws every frame: on a busy
# machine, slower than half a second, and then that is what the click below must match.
xdotool mousemove "$(nav_x 1)" "$nav_y"
eventually 5 still "$title_area" || true
dashboard_title=$(crop_sum "$title_area")
xdotool click 1
busy_reaction=$(shown_within "$title_area" "$dashboard_title")
echo "a click while drawing every frame shows its page after ${busy_reaction:-more than 5000} ms"

# A category page, the mouse resting on a card, once the page's rise and the card's hover have settled.
xdotool mousemove $((x0 + 700)) $((y0 + 300))
still_sum=""
eventually 20 still "$list_area" || true
category_cpu=$(idle_cpu)
check "idle CPU on the Privacy page at most 5 % of one core (got $category_cpu %)" at_most "$category_cpu" 5

# After 10 s of nothing, the mouse moves onto a page's name and stops; once the program sleeps again, a click
# shows the new page at once: within half a second, or as fast as a click while drawing every frame. A
# machine busy with other work can hold any one click back, so the sleeping program gets three clicks
# (Gaming, Privacy, Gaming) and the fastest counts.
allowed=$(awk -v b="${busy_reaction:-5000}" 'BEGIN { a = b * 1.5; print (a > 500 ? int(a) : 500) }')
idle_reaction=""
for page in 3 1 3; do
  xdotool mousemove "$(nav_x "$page")" "$nav_y"
  check "asleep again after the mouse stopped" eventually 10 asleep
  before_click=$(crop_sum "$title_area")
  xdotool click 1
  reaction=$(shown_within "$title_area" "$before_click")
  echo "a click on the sleeping program shows its page after ${reaction:-more than 5000} ms"
  if [ -n "$reaction" ] && { [ -z "$idle_reaction" ] || [ "$reaction" -lt "$idle_reaction" ]; }; then
    idle_reaction=$reaction
  fi
  [ -n "$idle_reaction" ] && [ "$idle_reaction" -le "$allowed" ] && break
  eventually 5 still "$title_area" || true
done
check "a click on the sleeping program shows the new page within $allowed ms (fastest ${idle_reaction:-more than 5000} ms)" \
  [ "${idle_reaction:-99999}" -le "$allowed" ]

# The search field, clicked: its caret blinks (drawn and not drawn, in turn) while nothing else happens.
field_x=$((x0 + 1560 - 30 - 320 + 60))
field_y=$((y0 + 86 + 40))
xdotool mousemove "$field_x" "$field_y" click 1
caret_area="12x24+$((x0 + 1560 - 30 - 320 + 12))+$((y0 + 86 + 28))"
caret_states=""
caret_seen() {
  local p="$shots/idle_e2e_caret.png"
  import -window root -crop "$caret_area" +repage "$p"
  if [ "$(count_near "$p" 0 0 12 24 237 237 237 40)" -gt 8 ]; then
    caret_states="$caret_states on"
  else
    caret_states="$caret_states off"
  fi
  grep -q on <<<"$caret_states" && grep -q off <<<"$caret_states"
}
check "the caret of the search field blinks" eventually 10 caret_seen
echo "caret seen:$caret_states"
search_cpu=$(idle_cpu)
echo "idle CPU, search field with its caret: $search_cpu % of one core"
caret_states=""
check "and still blinks after 10 s alone" eventually 10 caret_seen
echo "caret seen:$caret_states"

echo "idle CPU: dashboard $dashboard_cpu %, category page $category_cpu %, search caret $search_cpu %"
[ "$failures" -eq 0 ]

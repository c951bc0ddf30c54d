#!/usr/bin/env bash
# The dashboard while nobody watches it: with another program's window in front, the real program draws only
# when a new reading comes (four frames a second, where it drew every frame in front); minimised, it draws
# nothing at all and still takes its readings; brought back by a second start, it draws every frame again.
# Frames are counted from Wine's trace of the swap chain's Present; the CPU share is the process's own, printed
# for comparison (under Wine's software renderer a bare Present of this window costs tens of milliseconds).
#   background_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
trace="$shots/background_e2e_trace.txt"
# Only the swap chain's calls are traced: one line per Present.
WINEDEBUG=-all,trace+dxgi wine "$exe" >/dev/null 2>"$trace" &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
shot="$shots/background_e2e.png"
dashboard_drawn() {  # the CPU card's fill, once the fade-in has brought the window up
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
eventually 30 dashboard_drawn || { echo "FAIL: the dashboard was never drawn" >&2; exit 1; }

presents() { grep -c '_Present ' "$trace" || true; }
# frames_and_cpu SECONDS: "FRAMES CPU", the frames the program presented over the next SECONDS per second, and
# its share of one core over the same time in percent.
frames_and_cpu() {
  local p0 p1 start end share
  p0=$(presents)
  start=$(date +%s%N)
  share=$(cpu_share "$1")
  end=$(date +%s%N)
  p1=$(presents)
  awk -v n=$((p1 - p0)) -v ns=$((end - start)) -v c="$share" 'BEGIN { printf "%.1f %s", n / (ns / 1e9), c }'
}
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# In front, with the mouse resting on it: a frame whenever the display can take one.
xdotool mousemove $((x0 + 700)) $((y0 + 820))
read -r watched_fps watched_cpu <<<"$(frames_and_cpu 5)"
echo "dashboard in front: $watched_fps frames a second, $watched_cpu % of one core"

# Another program comes to the front (Wine's notepad; any window of another program does).
wine notepad >/dev/null 2>&1 &
other_pid=$!
other_in_front() { [ -n "$(window_geometry "Untitled - Notepad")" ]; }
eventually 60 other_in_front || { echo "FAIL: notepad never showed" >&2; exit 1; }
read -r background_fps background_cpu <<<"$(frames_and_cpu 10)"
echo "dashboard behind another window: $background_fps frames a second, $background_cpu % of one core"
# Four readings a second, each drawn once: no more frames than that (a few settle frames after a change
# aside), and the readings go on.
check "behind another window the dashboard draws only its readings, at most 5 frames a second (got $background_fps)" \
  at_most "$background_fps" 5
check "and still draws each new reading, more than 1.5 frames a second (got $background_fps)" \
  more_than "$background_fps" 1.5

# Minimised through the title bar's minimise button: nothing is drawn, and the readings cost next to nothing.
stop_process "$other_pid"
xdotool mousemove $((x0 + 1489)) $((y0 + 24)) click 1
no_frames() {  # no frame presented for a second
  local p
  p=$(presents)
  sleep 1
  [ "$(presents)" = "$p" ]
}
check "minimised, the frames stop" eventually 20 no_frames
read -r minimised_fps minimised_cpu <<<"$(frames_and_cpu 10)"
echo "dashboard minimised: $minimised_fps frames a second, $minimised_cpu % of one core"
check "minimised, no frame is drawn (got $minimised_fps a second)" [ "$minimised_fps" = "0.0" ]
# The loop only takes the readings then, well under 1 % of a core on a quiet machine; the bound leaves room
# for a machine busy with other work, as the category page's in idle_e2e.sh does.
check "minimised, at most 5 % of one core (got $minimised_cpu %)" at_most "$minimised_cpu" 5

# A second start brings the window back; it draws every frame again.
wine "$exe" >/dev/null 2>&1 || true
eventually 30 dashboard_drawn || true
read -r back_fps _ <<<"$(frames_and_cpu 5)"
echo "dashboard back in front: $back_fps frames a second"
check "back in front, it draws more often than behind another window ($back_fps against $background_fps)" \
  more_than "$back_fps" "$background_fps"

echo "dashboard: in front $watched_cpu %, behind another window $background_cpu %, minimised $minimised_cpu % of one core"
[ "$failures" -eq 0 ]

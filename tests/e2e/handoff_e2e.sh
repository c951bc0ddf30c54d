#!/usr/bin/env bash
# The hand-off of a batch to an elevated instance, as the real program under Wine starts with it: the tweak
# ids on its command line ("--stage ID,ID,...") are staged, and a command line naming a file (the way a path
# could once be handed over) stages nothing and leaves that file alone.
#   handoff_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
# A pending file outside the data folder, where anyone could have put it.
outside="$WINEPREFIX/drive_c/qel-elsewhere"
mkdir -p "$outside"
printf 'menu_show_delay\n' >"$outside/pending.txt"

# Layout at 96 DPI: the selection bar rises at the bottom of the content area, its "Review" button (the
# accent) 166 x 36 at (1354, 899).
review_button_pixels() {
  screenshot "$shot"
  count_near "$shot" $((x0 + 1354)) $((y0 + 899)) 166 36 70 85 255 30
}
bar_up() { [ "$(review_button_pixels)" -gt 3000 ]; }
page_drawn() {  # the dashboard's first card at its full fill: the window has faded in
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
start() {
  wine "$exe" "$@" >/dev/null 2>&1 &
  app_pid=$!
  geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
  IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
  eventually 60 page_drawn || true
}
stop() {
  stop_process "$app_pid"
  app_pid=""
}
shot="$shots/handoff.png"

start --pending 'C:\qel-elsewhere\pending.txt'
# The bar would have risen with the window's fade-in; it stays down for a second and a half more.
stayed_down=true
for _ in 1 2 3 4 5 6; do
  bar_up && stayed_down=false
  sleep 0.25
done
check "a path on the command line stages nothing" $stayed_down
check "and the file it names is still there, as it was" [ "$(cat "$outside/pending.txt" 2>/dev/null)" = menu_show_delay ]
cp "$shot" "$shots/handoff_path.png"
stop

start --stage menu_show_delay,no_such_tweak,menu_show_delay
check "the ids on the command line are staged: the selection bar is up" eventually 30 bar_up
cp "$shot" "$shots/handoff_stage.png"
stop

rm -rf "$outside"
echo "screenshots: $shots/handoff_path.png $shots/handoff_stage.png"
[ "$failures" -eq 0 ]

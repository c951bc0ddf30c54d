#!/usr/bin/env bash
# Copies of the program where the user's own programs could have been at work:
# - font files cut short in its assets folder: the window still comes up and stays, drawn with the library's
#   built-in font (before, the atlas's failed build ended the program at its first frame);
# - a folder that anybody may write: the elevated program (every process under Wine is) starts nothing from
#   it, so no hardware-inventory process of its executable runs, and it says so on its dashboard; the copy in a
#   folder only the administrators may change starts its inventory as ever.
#   damaged_assets_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
copies="$WINEPREFIX/drive_c/qel-copies"
rm -rf "$copies"

# copy NAME: the program and its assets in a folder of their own; prints the copy's executable.
copy() {
  mkdir -p "$copies/$1"
  cp "$exe" "$copies/$1/"
  cp -r "$(dirname "$exe")/assets" "$copies/$1/"
  echo "$copies/$1/$(basename "$exe")"
}
page_drawn() {  # the dashboard's first card at its full fill: the window has faded in and draws
  screenshot "$shots/damaged_assets.png"
  [ "$(pixel "$shots/damaged_assets.png" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
}
start() {  # start EXE: its window up, app_pid and x0/y0 set
  wine "$1" >/dev/null 2>&1 &
  app_pid=$!
  local geometry
  geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || return 1
  IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
}
stop() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
# inventory_started COPY SECONDS: a process of that copy's executable asking WMI for it
# (`--hardware-inventory`) shows up.
inventory_started() {
  local until=$(($SECONDS + $2))
  while [ "$SECONDS" -lt "$until" ]; do
    pgrep -f -- "qel-copies.$1.$(basename "$exe").*--hardware-inventory" >/dev/null && return 0
    sleep 0.05
  done
  return 1
}

cut_fonts=$(copy cut-fonts)
for font in "$(dirname "$cut_fonts")"/assets/*.ttf; do
  head -c 3000 "$font" >"$font.cut" && mv "$font.cut" "$font"
done
check "with its font files cut short the window comes up" start "$cut_fonts"
if [ -n "$app_pid" ]; then
  check "and draws its pages" eventually 60 page_drawn
  sleep 2
  check "and keeps running" kill -0 "$app_pid"
  stop
fi

trusted=$(copy trusted)
check "a copy in a folder only the administrators may change comes up" start "$trusted"
check "and starts its inventory process" inventory_started trusted 30
stop

open=$(copy open)
chmod 777 "$(dirname "$open")"
check "a copy in a folder anybody may write comes up" start "$open"
no_inventory() { ! inventory_started open 15; }
check "and starts no process from its folder" no_inventory
check "and keeps running" kill -0 "$app_pid"
stop

rm -rf "$copies"
[ "$failures" -eq 0 ]

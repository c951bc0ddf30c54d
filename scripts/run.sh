#!/usr/bin/env bash
# Builds the program and starts it under Wine, in a Wine prefix of the project's own (build/run-prefix),
# so that trying it changes nothing on the host: not the user's own Wine prefix, not the system.
#   scripts/run.sh
# With a DISPLAY the window opens there and the script returns when it is closed. Without one the
# program runs on a private Xvfb screen (1920x1080); once its window is drawn, a screenshot is saved to
# build/screenshots/run.png (on a first start it shows the what's-new overlay, which is then dismissed) and
# the program is closed through its own close button.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target QelRuzideruz qel
exe="$root/build/windows/QelRuzideruz.exe"

source scripts/wine-env.sh
export WINEPREFIX="$root/build/run-prefix"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: making the Wine prefix $WINEPREFIX (once, about 10 s)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w || { echo "run: the new prefix's wineserver still runs after two minutes" >&2; exit 1; }
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting Qel Free Ruzideruz on $DISPLAY"
  status=0
  wine "$exe" 2>/dev/null || status=$?
  exit "$status"
fi

source scripts/x11-session.sh
shot="$root/build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap cleanup EXIT

start_xvfb 1920 1080
echo "run: no DISPLAY; starting Qel Free Ruzideruz on a private Xvfb screen $DISPLAY"
wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "run: the window did not appear" >&2; exit 1; }
IFS='x+' read -r width height x y <<<"$geometry"

# Drawn once the footer text shows in its muted grey; the fade-in is over a moment later. (The window shows
# first at the size that fits the screen and may then take the place it had at the end of the last run here.)
for _ in $(seq 1 100); do
  IFS='x+' read -r width height x y <<<"$(window_geometry "Qel Free Ruzideruz")"
  screenshot "$shot"
  if [ "$(count_near "$shot" $((x + 18)) $((y + height - 24)) 160 22 112 112 112 30)" -gt 30 ]; then
    break
  fi
  sleep 0.2
done
sleep 0.5
screenshot "$shot"
echo "run: window ${width}x${height} at $x,$y; screenshot saved to $shot"

# A first start shows the what's-new overlay, which holds the window's own buttons until it is dismissed:
# Escape, once a click on the footer (where nothing reacts) has given the window the keyboard.
xdotool mousemove $((x + width / 2)) $((y + height - 13)) click 1
sleep 0.3
xdotool key Escape
sleep 0.5

# Close it the way a user would: its close button, 25 px from the right edge in the 48 px title bar.
xdotool mousemove $((x + width - 25)) $((y + 24)) click 1
for _ in $(seq 1 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
if kill -0 "$app_pid" 2>/dev/null; then
  echo "run: the program did not close; stopping it" >&2
else
  wait "$app_pid" || status=$?
  app_pid=""
  echo "run: the program closed with exit code $status"
fi

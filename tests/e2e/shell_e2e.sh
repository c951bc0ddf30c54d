#!/usr/bin/env bash
# The real program under Wine on a private 1920x1080 Xvfb screen: its window, what a user sees on it, a
# page switch by a click on the navigation, and a click on the close button ending it with exit code 0.
#   shell_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

# Not a first start: the what's-new overlay would cover what this test clicks.
mark_whats_new_seen
wine "$exe" >/dev/null 2>&1 &
app_pid=$!

# The window, by its title on the X side and by class and title through the Win32 API.
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
check "window 1560x990 centred on 1920x1080 (X side: $geometry)" [ "$geometry" = "1560x990+180+45" ]
read -r found wx wy ww wh sw sh alpha class <<<"$(run_probe)" || true
check "a window of class QelRuzideruzWndClass titled Qel Free Ruzideruz" [ "${found:-}" = found ]
check "its class name reads back as QelRuzideruzWndClass" [ "${class:-}" = QelRuzideruzWndClass ]
check "Win32 rect $wx,$wy ${ww}x$wh on ${sw}x$sh" [ "$wx $wy $ww $wh $sw $sh" = "180 45 1560 990 1920 1080" ]
resources=$(run_probe --resources "$(winepath -w "$exe" 2>/dev/null)")
check "icon resource 1 loads at 16 and 32 px, manifest asks asInvoker ($resources)" \
  [ "$resources" = "icon16 1 icon32 1 asInvoker 1" ]

# Faded in: the layered opacity reaches 255 and stays there.
for _ in $(seq 1 40); do
  read -r found wx wy ww wh sw sh alpha class <<<"$(run_probe)" || true
  [ "${alpha:-}" = 255 ] && break
  sleep 0.25
done
check "opacity 255 after the fade-in (got ${alpha:-none})" [ "${alpha:-}" = 255 ]

# The Win32 backend is built without gamepad support, so no XInput DLL is ever loaded: Wine's XInput runs a
# thread of its own that crashed the process when the backend unloaded the DLL at exit.
modules=$(run_probe --modules)
check "the process's modules can be listed (d3d11.dll among them)" grep -qx 'd3d11.dll' <<<"$modules"
no_xinput_loaded() { ! grep -q '^xinput' <<<"$modules"; }
check "no XInput module loaded ($(grep '^xinput' <<<"$modules" | tr '\n' ' '))" no_xinput_loaded

sleep 0.5
first="$shots/shell_e2e_start.png"
screenshot "$first"
x0=180
y0=45
at() { pixel "$first" $((x0 + $1)) $((y0 + $2)); }

# Title bar: the logo (accent blue), the brand text (light), the close cross.
check "logo in the title bar" [ "$(count_near "$first" $((x0 + 20)) $((y0 + 5)) 38 38 70 85 255 40)" -gt 60 ]
check "brand text QEL beside the logo" [ "$(count_near "$first" $((x0 + 70)) $((y0 + 14)) 40 22 237 237 237 30)" -gt 20 ]
check "brand text RUZIDERUZ in the secondary colour" \
  [ "$(count_near "$first" $((x0 + 100)) $((y0 + 14)) 120 22 155 155 155 25)" -gt 20 ]
check "close cross near the right edge" [ "$(count_near "$first" $((x0 + 1525)) $((y0 + 17)) 20 14 155 155 155 60)" -gt 6 ]
# The navigation band is filled after the title bar, from row 48 on, so it covers the title bar's own line.
check "title bar black down to row 47" [ "$(at 700 47)" = "0 0 0" ]
check "navigation bar fill" [ "$(at 1200 60)" = "5 5 6" ]
check "navigation line at y 86" [ "$(at 1200 86)" = "42 42 42" ]
check "root fill in the content area, below the dashboard's cards" [ "$(at 800 700)" = "0 0 0" ]

# Navigation: ten labels; Dashboard, the current page, underlined in the accent at y 83; Privacy not.
mapfile -t labels < <(bright_columns "$first" "$x0" $((y0 + 55)) 1560 24)
check "ten navigation labels (found ${#labels[@]})" [ "${#labels[@]}" -eq 10 ]
read -r dash_from dash_to <<<"${labels[0]}"
read -r priv_from priv_to <<<"${labels[1]:-0 0}"
check "Dashboard underlined in the accent" \
  [ "$(count_near "$first" $((x0 + dash_from)) $((y0 + 82)) $((dash_to - dash_from)) 3 70 85 255 40)" -gt $(((dash_to - dash_from) / 2)) ]
check "Privacy not underlined" \
  [ "$(count_near "$first" $((x0 + priv_from)) $((y0 + 82)) $((priv_to - priv_from)) 3 70 85 255 60)" -eq 0 ]

# Footer: the bar, its line and the muted text "QEL RUZIDERUZ   v" and the version from x 20.
check "footer fill" [ "$(at 1000 975)" = "5 5 6" ]
check "footer line at y 964" [ "$(at 1000 964)" = "42 42 42" ]
check "footer text in the muted colour" [ "$(count_near "$first" $((x0 + 18)) $((y0 + 966)) 160 22 112 112 112 30)" -gt 30 ]
# At 15 px a space leaves about 5 dark columns between the ink of two words and the three spaces before the
# version about 10: runs closer than 8 columns are one word.
mapfile -t footer < <(bright_columns "$first" $((x0 + 10)) $((y0 + 968)) 300 18 8)
check "footer text is two words, the version after a wide gap (found ${#footer[@]})" [ "${#footer[@]}" -eq 2 ]

# A click on "Privacy" switches the page: the title changes and the underline moves.
title_before=$(convert "$first" -crop 300x40+$((x0 + 25))+$((y0 + 104)) +repage -depth 8 rgb:- | md5sum)
xdotool mousemove $((x0 + (priv_from + priv_to) / 2)) $((y0 + 67)) click 1
second="$shots/shell_e2e_privacy.png"
privacy_title_shown() {  # the page's fade-in is over when the title stops changing
  local before=${title_after:-}
  screenshot "$second"
  title_after=$(convert "$second" -crop 300x40+$((x0 + 25))+$((y0 + 104)) +repage -depth 8 rgb:- | md5sum)
  [ "$title_before" != "$title_after" ] && [ "$before" = "$title_after" ]
}
eventually 20 privacy_title_shown || true
check "page title changed after the click on Privacy" [ "$title_before" != "$title_after" ]
mapfile -t title_words < <(bright_columns "$second" $((x0 + 25)) $((y0 + 108)) 300 30)
read -r t_from t_to <<<"${title_words[0]:-0 0}"
check "the new title is one word" [ "${#title_words[@]}" -eq 1 ]
check "about as wide as Privacy in the heading font ($((t_to - t_from)) px)" [ $((t_to - t_from)) -gt 70 -a $((t_to - t_from)) -lt 115 ]
check "Privacy now underlined" \
  [ "$(count_near "$second" $((x0 + priv_from)) $((y0 + 82)) $((priv_to - priv_from)) 3 70 85 255 40)" -gt $(((priv_to - priv_from) / 2)) ]
check "Dashboard no longer underlined" \
  [ "$(count_near "$second" $((x0 + dash_from)) $((y0 + 82)) $((dash_to - dash_from)) 3 70 85 255 60)" -eq 0 ]

# A click on the close button: 250 ms of fade, then the process ends with exit code 0.
xdotool mousemove $((x0 + 1560 - 25)) $((y0 + 24))
hover="$shots/shell_e2e_close_hover.png"
check "close button turns red under the mouse" eventually 20 close_button_red "$x0" "$y0" "$hover"
clicked_at=$(date +%s%N)
xdotool click 1
status=0
# Wine may take a few seconds to tear a process down when the machine is busy; the fade itself is 250 ms.
for _ in $(seq 1 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  check "process ended within 30 s of the close click" false
else
  wait "$app_pid" || status=$?
  ended_ms=$((($(date +%s%N) - clicked_at) / 1000000))
  app_pid=""
  check "exit code 0 after the close button (got $status)" [ "$status" -eq 0 ]
  check "the process outlived the 250 ms fade ($ended_ms ms)" [ "$ended_ms" -ge 250 ]
fi
check "window gone" [ -z "$(window_geometry "Qel Free Ruzideruz")" ]

echo "screenshots: $first $second"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The installer page of the real program under Wine, with the project's stand-in winget where an elevated
# program finds winget, for this run only (Wine has none): the apps its list names are marked "Installed" (Git
# LFS is not Git), and a click on "Install" turns that card to "Installing" and, after the rescan, to
# "Installed".
#   installer_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

mark_whats_new_seen
# The stand-in keeps its package list in a folder of this run.
state="$(dirname "$exe")/e2e-winget-state"
install_winget_standin "$state" || { echo "FAIL: no Program Files folder in the prefix" >&2; exit 1; }
printf '%s\r\n' \
  'Name                          Id                   Version   Source' \
  '----------------------------------------------------------------------' \
  'Mozilla Firefox (x64 en-US)   Mozilla.Firefox      121.0     winget' \
  'Git LFS                       Git.GitLFS           3.4.0     winget' >"$state/list.txt"

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

# Layout at 96 DPI: cards 1500 wide from x 30, headings 30 px, cards 64 px and 10 apart from y 152; the
# action box 132 px in from the right edge and 15 px down, 112 x 34.
card_top() {  # card_top INDEX, for the first nine cards (Browsers, then Developer)
  if [ "$1" -lt 3 ]; then echo $((182 + 74 * $1)); else echo $((434 + 74 * ($1 - 3))); fi
}
# "Install": an accent box. "Installing": a dark box (8, 8, 9). "Installed": an outline (42, 42, 42) round
# no fill of its own (the card's 5, 5, 5), with an accent check mark. Read from the last screenshot.
state_of() {
  convert "$shot" -crop "112x34+$((x0 + 1398))+$((y0 + $(card_top "$1") + 15))" +repage -depth 8 txt:- |
    awk -F'[()]' 'function near(r, g, b, t) { return c[1] - r <= t && r - c[1] <= t && c[2] - g <= t && g - c[2] <= t &&
                                                      c[3] - b <= t && b - c[3] <= t }
      NR > 1 { split($2, c, ","); fill += near(70, 85, 255, 20); dark += near(8, 8, 9, 1); card += near(5, 5, 5, 1)
               edge += near(42, 42, 42, 2); mark += near(70, 85, 255, 30) }
      END { if (fill > 2500) print "install"; else if (dark > 2500) print "installing";
            else if (card > 2500 && edge > 200 && mark > 5) print "installed"; else print "unknown" }'
}
# wait_for_state INDEX STATE: screenshots until the card shows the state, for at most a minute.
wait_for_state() {
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot "$shot"
    [ "$(state_of "$1")" = "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
# Like a hand on a mouse: the pointer rests on the target a moment before the button goes down, and leaves.
click_at() {
  xdotool mousemove $((x0 + $1)) $((y0 + $2))
  sleep 0.25
  xdotool click 1
  sleep 0.25
  xdotool mousemove $((x0 + 700)) $((y0 + 950))
}

# Clicks reach the window once it has faded in: the dashboard's card fill at its full 5, 5, 5.
shot="$shots/installer.png"
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ] && break
  sleep 0.2
done
# "App Installer", the ninth navigation label; on a busy machine a click may come before the window takes
# input, so it is repeated until the page is up (a click on the current page changes nothing).
mapfile -t labels < <(bright_columns "$shot" "$x0" $((y0 + 55)) 1560 24)
read -r from to <<<"${labels[8]:-0 0}"
for _ in 1 2 3; do
  click_at $(((from + to) / 2)) 67
  wait_for_state 0 install && break
done
wait_for_state 1 installed || true  # the first scan is in
check "Firefox, in the list, is marked Installed ($(state_of 1))" [ "$(state_of 1)" = installed ]
check "Git shows Install: Git LFS in the list is another package ($(state_of 4))" [ "$(state_of 4)" = install ]
check "Chrome shows Install ($(state_of 0))" [ "$(state_of 0)" = install ]
cp "$shot" "$shots/installer_listed.png"

# Install VS Code; the stand-in holds the install until the card has been seen "Installing".
touch "$state/install-hold"
vscode=3
click_at 1454 $(($(card_top $vscode) + 32))
wait_for_state $vscode installing || true
check "VS Code's card turns to Installing ($(state_of $vscode))" [ "$(state_of $vscode)" = installing ]
cp "$shot" "$shots/installer_installing.png"
rm -f "$state/install-hold"
wait_for_state $vscode installed || true
check "after the rescan VS Code is Installed ($(state_of $vscode))" [ "$(state_of $vscode)" = installed ]
check "Firefox still Installed ($(state_of 1))" [ "$(state_of 1)" = installed ]
check "winget was asked for one install of VS Code, then for the list again" \
  [ "$(tr -d '\r' <"$state/calls.txt")" = "$(printf '%s\n' 'list --accept-source-agreements' \
    'install -e --id Microsoft.VisualStudioCode --accept-package-agreements --accept-source-agreements -h' \
    'list --accept-source-agreements')" ]

stop_process "$app_pid"
app_pid=""
echo "screenshots: $shots/installer_listed.png $shots/installer_installing.png $shot"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The dashboard of the real program under Wine: what the program's inventory process prints beside what Wine's
# own WMI reports, the processor name read off the screen by where its ink lies, the live cards, and the System
# Restore button running its side task (Wine has no PowerShell, so it ends with "Could not enable System
# Restore.").
#   dashboard_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
text_extent=${QEL_TEXT_EXTENT:?the text-extent probe (qel_text_extent.exe) is set by CTest}
font="$(dirname "$exe")/assets/Montserrat-Regular.ttf"

mark_whats_new_seen

# Wine's WMI, asked through wmic (UTF-16 when piped); its columns are padded with blanks.
processor=$(wine wmic cpu get name 2>/dev/null | iconv -f UTF-16 | tr -d '\r' | sed -n 2p | sed 's/ *$//')
[ -n "$processor" ] || { echo "FAIL: wmic gave no processor name" >&2; exit 1; }
read -r ink_left ink_right <<<"$(wine "$text_extent" "$(winepath -w "$font")" 18 "$processor" 2>/dev/null | tr -d '\r')"
echo "Wine's WMI names the processor \"$processor\"; in the value font its ink spans $ink_left to $ink_right"

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"

# Layout at 96 DPI: the page from (30, 152), 1500 wide; metric cards 150 high, the system card from y 318
# with its values 132 px right of their labels, the safety card from y 466.
shot="$shots/dashboard.png"
for _ in $(seq 1 60); do  # until the first frames are in (the window fades in)
  screenshot "$shot"
  [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ] && break
  sleep 0.25
done
check "the CPU card" [ "$(pixel "$shot" $((x0 + 40)) $((y0 + 160)))" = "5 5 5" ]
check "the memory card" [ "$(pixel "$shot" $((x0 + 800)) $((y0 + 160)))" = "5 5 5" ]
check "the system and safety cards" [ "$(pixel "$shot" $((x0 + 700)) $((y0 + 330)))" = "5 5 5" -a \
  "$(pixel "$shot" $((x0 + 700)) $((y0 + 480)))" = "5 5 5" ]

# The inventory's process, started as the window starts it, while the window runs: it takes no part in the
# one-window-per-user rule, prints the answers of Wine's WMI and ends.
wmic_value() {  # wmic_value CLASS PROPERTY: the first row's value
  wine wmic path "$1" get "$2" 2>/dev/null | iconv -f UTF-16 | tr -d '\r' | sed -n 2p | sed 's/ *$//'
}
report=$(wine "$exe" --hardware-inventory </dev/null 2>/dev/null) && status=0 || status=$?
echo "the inventory process printed (exit $status):"
echo "$report"
check "the inventory process ends with 0" [ "$status" -eq 0 ]
check "it names the processor as WMI does" [ "$(grep '^cpu=' <<<"$report")" = "cpu=$processor" ]
check "and the graphics card" [ "$(grep '^gpu=' <<<"$report")" = "gpu=$(wmic_value Win32_VideoController Name)" ]
check "and the board" [ "$(grep '^board=' <<<"$report")" = "board=$(wmic_value Win32_BaseBoard Product)" ]
check "and the memory in gigabytes" grep -Eqx 'memory=[0-9]+\.[0-9]{2} GB' <<<"$report"
check "four lines, nothing else" [ "$(wc -l <<<"$report")" -eq 4 ]
check "the window is still there" kill -0 "$app_pid"

# The processor value is drawn at (182, 362): its ink must start and end where the name's ink does, once the
# inventory is in.
value_x=182
within() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 3 && d >= -3) }'; }
processor_drawn() {  # from a new screenshot; sets drawn_left and drawn_right
  screenshot "$shot"
  mapfile -t runs < <(bright_columns "$shot" $((x0 + value_x - 10)) $((y0 + 362)) 580 22)
  read -r run_from _ <<<"${runs[0]:-0 0}"
  read -r _ run_to <<<"${runs[-1]:-0 0}"
  drawn_left=$((run_from - 10))
  drawn_right=$((run_to - 10 + 1))
  within "$drawn_left" "$ink_left" && within "$drawn_right" "$ink_right"
}
eventually 30 processor_drawn || true
check "the processor value starts where the name's ink does ($drawn_left vs $ink_left)" within "$drawn_left" "$ink_left"
check "and ends where it does ($drawn_right vs $ink_right)" within "$drawn_right" "$ink_right"

# WMI answered in the inventory's own process: its provider and what that loads never enter the window's.
modules=$(run_probe --modules)
check "the window's modules can be listed (d3d11.dll among them)" grep -qix 'd3d11.dll' <<<"$modules"
no_wmi_loaded() { ! grep -qiE '^(wbemprox|wbemdisp|fastprox|wmiutils)\.dll$' <<<"$modules"; }
check "no WMI module in the window's process ($(grep -iE '^(wbem|fastprox|wmi)' <<<"$modules" | tr '\n' ' '))" no_wmi_loaded

# The bars of both histories (accent and the memory colour) stand at the bottom of their cards.
check "CPU bars" [ "$(count_near "$shot" $((x0 + 50)) $((y0 + 260)) 700 28 70 85 255 60)" -gt 20 ]
check "memory bars" [ "$(count_near "$shot" $((x0 + 808)) $((y0 + 260)) 700 28 129 137 255 60)" -gt 20 ]

# The button (Wine's user is an administrator): accent at (1330, 506), 184 x 38. A click runs the side task.
check "the Enable System Restore button" [ "$(count_near "$shot" $((x0 + 1330)) $((y0 + 506)) 184 38 70 85 255 20)" -gt 5000 ]
check "no result line yet" [ "$(count_near "$shot" $((x0 + 50)) $((y0 + 556)) 500 20 70 85 255 60)" -eq 0 ]
xdotool mousemove $((x0 + 1422)) $((y0 + 525))
sleep 0.25
xdotool click 1
xdotool mousemove $((x0 + 700)) $((y0 + 800))
for _ in $(seq 1 120); do
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 50)) $((y0 + 556)) 500 20 70 85 255 60)" -gt 20 ] && break
  sleep 0.25
done
# Which of the two messages it is depends on Wine's PowerShell; either way the line is one of them, told by
# where its ink ends.
mapfile -t runs < <(bright_columns "$shot" $((x0 + 40)) $((y0 + 556)) 600 20)
read -r _ line_to <<<"${runs[-1]:-0 0}"
line_right=$((line_to - 10 + 1))
message=none
for text in "System Restore is on." "Could not enable System Restore."; do
  read -r _ right <<<"$(wine "$text_extent" "$(winepath -w "$font")" 15 "$text" 2>/dev/null | tr -d '\r')"
  within "$line_right" "$right" && message=$text
done
check "a result line in the accent after the click ($message)" [ "$message" != none ]

stop_process "$app_pid"
app_pid=""
echo "screenshot: $shot"
[ "$failures" -eq 0 ]

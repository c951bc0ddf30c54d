#!/usr/bin/env bash
# Tools planted on the user's PATH never run in the program, which under Wine is always elevated: a reg.bat
# and a powershell.bat when qel.exe applies tweaks whose command lines call reg and PowerShell, and a
# winget.bat in the user's own app-alias folder (which Windows puts on every user's PATH) when the window
# scans for installed packages. WINEPATH adds the folders to the PATH of every process of the prefix, as a
# user's own PATH setting would. (Wine's cmd.exe looks in its current folder, the system directory, before
# PATH, so reg.exe wins there anyway; PowerShell lives in a folder of its own.)
#   planted_tools_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
qel="$(dirname "$exe")/qel.exe"

mark_whats_new_seen
# The user's local application-data folder as Windows names it, asked until Wine answers (a wineserver that
# the test before this one left shutting down can drop the first command).
local_app_data_w=""
read_local_app_data() {
  local_app_data_w=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  [[ "$local_app_data_w" == [A-Za-z]:\\* ]]
}
eventually 30 read_local_app_data || { echo "FAIL: Wine gave no local application-data folder" >&2; exit 1; }
aliases_w="$local_app_data_w\\Microsoft\\WindowsApps"
aliases=""
unix_aliases() { aliases=$(winepath -u "$aliases_w" 2>/dev/null) && [ -n "$aliases" ]; }
eventually 30 unix_aliases || { echo "FAIL: no Unix path for $aliases_w" >&2; exit 1; }
planted="$WINEPREFIX/drive_c/qel-planted"
mkdir -p "$planted" "$aliases"
marker='C:\qel-planted\ran.txt'
printf '@echo reg planted>> "%s"\r\n' "$marker" >"$planted/reg.bat"
printf '@echo powershell planted>> "%s"\r\n' "$marker" >"$planted/powershell.bat"
printf '@echo winget planted>> "%s"\r\n@echo Planted.Package 1.0\r\n' "$marker" >"$aliases/winget.bat"
user_path="C:\\qel-planted;$aliases_w"
nothing_planted_ran() { [ ! -e "$planted/ran.txt" ]; }

# qel.exe applies Game Mode, whose command line is "reg add ...".
key='HKCU\Software\Microsoft\GameBar'
wine reg add "$key" /v AutoGameModeEnabled /t REG_DWORD /d 0 /f >/dev/null 2>&1
status=0
WINEPATH=$user_path wine "$qel" apply game_mode_enable --no-restore-point >/dev/null 2>&1 || status=$?
check "qel applied the tweak (exit $status)" [ "$status" -eq 0 ]
value=$(wine reg query "$key" /v AutoGameModeEnabled 2>/dev/null | tr -d '\r' | awk '$1 == "AutoGameModeEnabled" { print $NF }')
check "the real reg.exe wrote the value ($value)" [ "$value" = 0x1 ]
check "the planted reg.bat did not run" nothing_planted_ran
# Disabling SMBv1 is "powershell -Command ...": Wine's own PowerShell answers it.
WINEPATH=$user_path wine "$qel" apply disable_smbv1 --no-restore-point >/dev/null 2>&1 || true
check "the planted powershell.bat did not run" nothing_planted_ran

# The window's first scan asks the package's own winget (the stand-in) and nothing on PATH.
state="$(dirname "$exe")/e2e-planted-state"
install_winget_standin "$state" || { echo "FAIL: no Program Files folder in the prefix" >&2; exit 1; }
WINEPATH=$user_path wine "$exe" >/dev/null 2>&1 &
app_pid=$!
wait_for_window "Qel Free Ruzideruz" 90 "$app_pid" >/dev/null || { echo "FAIL: no window appeared" >&2; exit 1; }
scanned() { grep -q '^list' "$state/calls.txt" 2>/dev/null; }
check "the scan asked the App Installer package's winget" eventually 60 scanned
check "the planted winget.bat did not run" nothing_planted_ran
stop_process "$app_pid"
app_pid=""

rm -rf "$planted" "$state" "$aliases/winget.bat"
[ "$failures" -eq 0 ]

# Sourced by the end-to-end scripts: the Wine and X helpers, the program's process ended on exit whatever
# happens, and `check`, which counts failures so that a script reports every one of them before it fails.
#   source e2e_session.sh PROGRAM.exe WINEPREFIX
exe=$1
export WINEPREFIX=$2
e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$e2e_root/scripts/wine-env.sh"
source "$e2e_root/scripts/x11-session.sh"
shots="$(dirname "$exe")/screenshots"
mkdir -p "$shots"

# stop_process PID: ends a process this script started (TERM, then KILL when it is still there after 10 s)
# and waits for it; never waits longer.
stop_process() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  local tries
  for tries in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# stop_prefix: every Wine process of the prefix is ended, and waited for at most a minute.
stop_prefix() {
  wineserver -k 2>/dev/null || true
  timeout 60 wineserver -w 2>/dev/null || echo "the prefix's wineserver still runs a minute after it was stopped" >&2
}

app_pid=""
screen_dpi_set=""
window_place_kept=""
cleanup() {
  stop_process "$app_pid"
  # What a script changed for the window, undone for the scripts after it: the display scale, and the size and
  # place the program remembered (it opens where the last run left it).
  if [ -n "$screen_dpi_set" ]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  fi
  if [ -n "$window_place_kept" ]; then
    rm -f "$window_place_kept"
  fi
  stop_xvfb
  remove_winget_standin
  # End-to-end scripts run alone, so the prefix is theirs to stop: no Wine process started here (and no
  # service process that inherited this script's output) outlives it and keeps CTest waiting.
  stop_prefix
}
trap cleanup EXIT
# A command that stops a script (set -e) says which one it was.
trap 'echo "FAIL: stopped at ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND (exit $?)" >&2' ERR

# The screen before any Wine process: Wine's desktop process starts with the first program of a session and
# keeps the display it found, so a `wine reg` or `wine cmd` before Xvfb (or a desktop left over from an earlier
# script, still winding down) would leave the program with no screen to open its window on. End-to-end
# scripts run alone, so whatever still runs in the prefix is stopped first, and waited for: a wine command
# that meets a server still winding down can fail.
stop_prefix
start_xvfb 1920 1080

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}

# eventually SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; fails when SECONDS pass first.
# What a user sees comes a few frames after the input, later on a busy machine: wait for it, not for a time.
eventually() {
  local until=$((SECONDS + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$until" ] && return 1
    sleep 0.2
  done
}

# cpu_ticks: the program's user + system time in clock ticks (fields 14 and 15 of its stat line; the name in
# parentheses may hold spaces, so the fields are counted after it). Under Wine the Windows process is the
# Linux process `wine` started: it execs into the loader, which becomes it.
cpu_ticks() { sed 's/.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'; }
# cpu_share SECONDS: the share of one core the program used over the next SECONDS, in percent.
cpu_share() {
  local t0 t1 start end hz
  hz=$(getconf CLK_TCK)
  start=$(date +%s%N)
  t0=$(cpu_ticks)
  sleep "$1"
  t1=$(cpu_ticks)
  end=$(date +%s%N)
  awk -v d=$((t1 - t0)) -v hz="$hz" -v ns=$((end - start)) 'BEGIN { printf "%.1f", d / hz / (ns / 1e9) * 100 }'
}
# asleep: the program used no CPU time over half a second.
asleep() {
  local t0
  t0=$(cpu_ticks)
  sleep 0.5
  [ "$(cpu_ticks)" -eq "$t0" ]
}
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# wait_for_steady_text X Y W H: waits until the right end of the text in the screen's area (X, Y, W, H),
# caret and all, has stayed within a few pixels over three screenshots in a row, for at most about 20 s.
# Wine hands typed keys over behind xdotool, the more so on a busy machine: a field's text is complete
# once it stops growing.
wait_for_steady_text() {
  local shot="$shots/typing.png" last=-100 steady=0 end
  for _ in $(seq 1 60); do
    screenshot "$shot"
    end=$(bright_columns "$shot" "$1" "$2" "$3" "$4" | tail -n 1 | awk '{ print $2 + 0 }')
    if [ $((end - last)) -le 3 ] && [ $((last - end)) -le 3 ]; then
      steady=$((steady + 1))
      [ "$steady" -ge 3 ] && return 0
    else
      steady=0
    fi
    last=$end
    sleep 0.35
  done
}

# close_button_red X0 Y0 SHOT: the close button at the window's top right (the window at X0, Y0) is drawn in
# red, as it is under the pointer once the window takes input. The screenshot goes to SHOT.
close_button_red() {
  screenshot "$3"
  [ "$(count_near "$3" $(($1 + 1516)) $(($2 + 12)) 38 24 207 18 18 10)" -gt 300 ]
}

# data_folder: the program's data folder in the prefix (the shell's local application-data folder +
# \QelRuzideruz, which in a fresh prefix is %LOCALAPPDATA%\QelRuzideruz), as a Unix path; made when missing.
data_folder() {
  local base
  base=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  base=$(winepath -u "$base" 2>/dev/null)
  [ -n "$base" ] || return 1
  mkdir -p "$base/QelRuzideruz"
  echo "$base/QelRuzideruz"
}
# mark_whats_new_seen: the user dismissed the what's-new overlay at an earlier start, so the program opens
# straight onto its pages.
mark_whats_new_seen() {
  local folder
  folder=$(data_folder) || { echo "FAIL: no data folder in the prefix" >&2; return 1; }
  printf 'v1.0-beta' >"$folder/changelog-v1_1.flag"
}

# install_winget_standin STATE: puts the project's stand-in winget ($QEL_WINGET_STANDIN, set by CTest) where an
# elevated program looks for winget (every process under Wine is elevated): in the App Installer package's
# folder under Program Files\WindowsApps. Its package list and calls live in the folder STATE, made empty here.
# The package folder goes again when the script ends.
winget_package=""
install_winget_standin() {
  local standin=${QEL_WINGET_STANDIN:?the winget stand-in (winget.exe) is set by CTest} programs
  programs=$(winepath -u "$(wine cmd /c echo %ProgramFiles% 2>/dev/null | tr -d '\r')" 2>/dev/null)
  [ -n "$programs" ] || return 1
  winget_package="$programs/WindowsApps/Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe"
  mkdir -p "$winget_package"
  cp "$standin" "$winget_package/winget.exe"
  rm -rf "$1"
  mkdir -p "$1"
  export QEL_WINGET_STATE
  QEL_WINGET_STATE=$(winepath -w "$1" 2>/dev/null)
}
remove_winget_standin() {
  if [ -n "$winget_package" ]; then
    rm -rf "$winget_package"
  fi
  winget_package=""
}

# use_screen WIDTH HEIGHT DPI: a new screen of that size, with Wine's display scale at DPI (LogPixels in the
# account's registry, read by every Wine process as it starts, as Windows' own setting is): the program started
# after this opens on it. The program must not run.
use_screen() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop_xvfb
  start_xvfb "$1" "$2"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$3" /f >/dev/null 2>&1
  screen_dpi_set=1
  # The desktop process that command brought up read the old scale: it goes, and the program's start brings
  # up a new one.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# forget_window_place: the program opens as on its first start, at the size that fits the screen; whatever it
# remembers by the end of the script is forgotten again.
forget_window_place() {
  local folder
  folder=$(data_folder) || return 1
  window_place_kept="$folder/window.txt"
  rm -f "$window_place_kept"
}

# read_place: the window as Win32 sees it, into wx wy ww wh (its rectangle), wdpi, wmax (1 when maximised) and
# the work area of its monitor, work_l work_t work_r work_b. Fails when the probe finds no window.
read_place() {
  local found
  read -r found wx wy ww wh wdpi wmax work_l work_t work_r work_b <<<"$(run_probe --place)" || true
  [ "$found" = place ]
}
# scaled LENGTH [SCALE]: a length of the layout at 96 DPI in pixels at the scale (default $scale), rounded down
# as a position in the window.
scaled() { awk -v l="$1" -v s="${2:-$scale}" 'BEGIN { printf "%d", l * s }'; }

# close_by_its_button WIDTH: the close button of the program's window (at x0 y0, WIDTH wide, drawn at $scale)
# turns red under the pointer, and a click on it ends the program with exit code 0.
close_by_its_button() {
  local width=$1 status=0 button="$shots/close_button.png"
  close_hovered() {
    screenshot "$button"
    [ "$(count_near "$button" $((x0 + width - $(scaled 44))) $((y0 + $(scaled 12))) "$(scaled 38)" "$(scaled 24)" \
      207 18 18 10)" -gt 300 ]
  }
  process_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  xdotool mousemove $((x0 + width - $(scaled 25))) $((y0 + $(scaled 24)))
  check "the close button at the window's top right answers the pointer" eventually 20 close_hovered
  xdotool click 1
  check "a click on it ends the program" eventually 20 process_ended
  wait "$app_pid" || status=$?
  app_pid=""
  check "with exit code 0 (got $status)" [ "$status" -eq 0 ]
}

# The window probe (qel_window_probe.exe) with its arguments, its answer on stdout. Wine fails about one
# process start in ten thousand on a busy machine before the program runs, and the probe then prints
# nothing, so an answerless probe is asked again, a few times at most.
run_probe() {
  local answer=""
  for _ in 1 2 3 4 5; do
    answer=$(wine "${QEL_WINDOW_PROBE:?the window probe (qel_window_probe.exe) is set by CTest}" "$@" 2>/dev/null |
      tr -d '\r')
    [ -n "$answer" ] && break
    sleep 0.2
  done
  printf '%s\n' "$answer"
}

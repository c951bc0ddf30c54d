#!/usr/bin/env bash
# The program beside Dear ImGui's own Win32 + Direct3D 11 example, started the same way under the same Wine
# and Xvfb: start to first drawn frame, and resident memory a few seconds after the start.
#
#   bash bench/startup_compare.sh [RUNS] [SECONDS]
#
# Builds both with the windows preset (the example from third_party/imgui with the program's compiler, flags
# and static linking), makes a throwaway Wine prefix under build/, starts a private Xvfb screen, and runs each
# program RUNS times (default 10), alternating, after one start of each that is not counted. Each start is
# measured by bench/launch_probe.py: the first Present in Wine's dxgi trace, and VmRSS SECONDS (default 4)
# after the launch. Prints every run, the medians and the ratio. Timing on a shared machine is noisy: compare
# medians of runs taken together, and mind the load average printed with them.
set -euo pipefail
runs=${1:-10}
seconds=${2:-4}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/wine-env.sh
source scripts/x11-session.sh

cmake --preset windows >/dev/null
cmake --build --preset windows --target QelRuzideruz imgui_example_dx11 -j2 >/dev/null
program=$root/build/windows/QelRuzideruz.exe
example=$root/build/windows/bench/imgui_example/imgui_example_dx11.exe

export WINEPREFIX=$root/build/startup-prefix
cleanup() {
  stop_xvfb
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
start_xvfb 1920 1080
# One wineserver (and so one Wine desktop) for every run, as warm for the one program as for the other.
wineserver -p
# The program opens on its pages, as it does from its second start on: the what's-new overlay was seen.
local_appdata=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
mkdir -p "$local_appdata/QelRuzideruz"
printf 'v1.0-beta' >"$local_appdata/QelRuzideruz/changelog-v1_1.flag"

# Dear ImGui's example writes its imgui.ini into the folder it starts in: the throwaway prefix, not the work tree.
cd "$WINEPREFIX"
measure() {  # measure NAME EXE: appends "FIRST_FRAME_MS RSS_KB" to the NAME list
  local line
  line=$(python3 "$root/bench/launch_probe.py" "$seconds" "$2") || { echo "$1: no frame" >&2; return 1; }
  echo "$1 $line"
  echo "$line" >>"$results/$1"
}
results=$(mktemp -d)
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/launch_probe.py" "$seconds" "$example" >/dev/null  # warm-up, not counted
python3 "$root/bench/launch_probe.py" "$seconds" "$program" >/dev/null
for i in $(seq 1 "$runs"); do
  # Alternating which goes first, so a trend in the machine's load falls on both alike.
  if [ $((i % 2)) -eq 1 ]; then
    measure example "$example"
    measure program "$program"
  else
    measure program "$program"
    measure example "$example"
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() {  # median FILE COLUMN
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ef=$(median "$results/example" 1)
pf=$(median "$results/program" 1)
em=$(median "$results/example" 2)
pm=$(median "$results/program" 2)
rm -rf "$results"
awk -v ef="$ef" -v pf="$pf" -v em="$em" -v pm="$pm" -v n="$runs" -v s="$seconds" 'BEGIN {
  printf "medians of %d runs each\n", n
  printf "start to first drawn frame: example %.0f ms, program %.0f ms, ratio %.2f\n", ef, pf, pf / ef
  printf "resident memory after %s s: example %.1f MiB, program %.1f MiB, difference %.1f MiB\n", s, em / 1024, pm / 1024, (pm - em) / 1024
}'

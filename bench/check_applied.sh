#!/usr/bin/env bash
# How long "qel check --applied" takes over the whole catalog under Wine, with the Wine server already running
# (warm) and started by the run itself (cold), and how many child processes one check starts. Not a test: it
# prints the median of RUNS runs of each.
#   bench/check_applied.sh [RUNS]        (after building the windows preset's qel and qel_tool_standin)
# It makes a prefix of its own under build/, puts the project's stand-in for powercfg, schtasks, netsh and
# PowerShell in its system folder (Wine has no powercfg, and its own others print nothing), applies every
# tweak that applies there, and then times the checks. The stand-in logs every start of each tool, which is
# how the children are counted. QEL_BENCH_QEL, QEL_BENCH_STANDIN and QEL_BENCH_PREFIX measure other builds
# (an older qel.exe with its own stand-in, say) in a prefix of their own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
runs=${1:-5}
build=$root/build/windows
qel=${QEL_BENCH_QEL:-$build/qel.exe}
standin=${QEL_BENCH_STANDIN:-$build/tests/qel_tool_standin.exe}
for f in "$qel" "$standin"; do
  [ -f "$f" ] || { echo "missing $f: build the windows preset first" >&2; exit 2; }
done
export WINEPREFIX=${QEL_BENCH_PREFIX:-$build/bench-prefix}
bash "$root/scripts/wine-prefix.sh" "$WINEPREFIX" >/dev/null
system32=$WINEPREFIX/drive_c/windows/system32
mkdir -p "$system32/qel-standin"  # where the stand-in keeps the machine it simulates
for tool in powercfg schtasks netsh WindowsPowerShell/v1.0/powershell; do
  cp "$standin" "$system32/$tool.exe"
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v "$(basename "$tool").exe" /d native /f >/dev/null 2>&1
done

ids=$(wine "$qel" list --json 2>/dev/null | python3 -c 'import json,sys; print(" ".join(t["id"] for t in json.load(sys.stdin)["tweaks"]))')
# Every service the catalog names, which Wine lacks; then Windows' usual values everywhere (some tweaks are in
# effect on a fresh prefix), so that the apply changes, and records, every one of the 75.
services=$(wine "$qel" show $ids --json 2>/dev/null | python3 -c '
import json, sys
for t in json.load(sys.stdin)["tweaks"]:
    if t["kind"] == "service":
        print(t["change"].split()[1].rstrip(":"))')
for name in $services; do
  wine sc create "$name" binPath= 'C:\windows\system32\svchost.exe' start= demand >/dev/null 2>&1 || true
done
set +e
wine "$qel" revert $ids --use-default --no-restore-point >"$WINEPREFIX/revert.txt" 2>&1
# Auto-tuning "normal" is both Windows' usual level and the tweak's: start from another one.
sed -i 's/^autotuning\t.*/autotuning\trestricted/' "$system32/qel-standin/machine.txt"
wine "$qel" apply $ids --no-restore-point >"$WINEPREFIX/apply.txt" 2>&1
set -e
echo "apply: $(tail -1 "$WINEPREFIX/apply.txt")"
counted=$( (wine "$qel" check --applied --json 2>/dev/null || true) | python3 -c 'import json,sys; d=json.load(sys.stdin); print(len(d["tweaks"]), "tweaks,", sum(1 for t in d["tweaks"] if t["inEffect"]), "in effect, exit", d["exitCode"])')
echo "check --applied lists $counted"
calls=$system32/qel-standin/calls.txt
before=$(wc -l <"$calls" 2>/dev/null || echo 0)
wine "$qel" check --applied >/dev/null 2>&1 || true
tail -n +"$((before + 1))" "$calls" | awk '{ n[$1]++; t++ } END { printf "children of one check: %d", t; for (k in n) printf ", %s %d", k, n[k]; print "" }'

time_one() {
  local start end
  start=$(date +%s%N)
  wine "$qel" check --applied >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

warm=()
cold=()
for _ in $(seq "$runs"); do
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  cold+=("$(time_one)")
  warm+=("$(time_one)")
done
echo "cold (wineserver -k before): $(printf '%s\n' "${cold[@]}" | median) ms median of ${cold[*]}"
echo "warm (right after a run):    $(printf '%s\n' "${warm[@]}" | median) ms median of ${warm[*]}"
wineserver -k 2>/dev/null || true

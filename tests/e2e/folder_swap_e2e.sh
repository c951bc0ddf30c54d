#!/usr/bin/env bash
# The elevated program races a program of the user: while qel.exe (elevated, as every process under Wine is)
# applies and reverts the user's own tweaks, a helper swaps the user's data folder for a link to the
# machine-wide folder and back (tests/e2e/folder_swapper.py): in the first rounds the link stands as long as
# the folder (2 ms each), in the later ones only 0.3 ms of every 3.3, so that most batches find their folder
# and the swap falls between their checks and their writes. Every write of the batches goes to the folder it
# checked or fails: the machine-wide records stay byte for byte, and no data file of the user's appears in the
# machine-wide folder.
#   folder_swap_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

qel="$(dirname "$exe")/qel.exe"
user_folder=$(data_folder)
program_data=$(winepath -u "$(wine cmd /c echo %ProgramData% 2>/dev/null | tr -d '\r')" 2>/dev/null)
machine="${program_data%/}/QelRuzideruz"
stop_file="$(dirname "$exe")/folder_swap.stop"
rm -f "$stop_file" "$user_folder/undo.txt" "$user_folder/history.log"

# A machine-wide record made the ordinary way: the elevated qel.exe keeps what LLMNR's policy value was.
wine "$qel" apply disable_llmnr --no-restore-point >/dev/null 2>&1 || true
[ -s "$machine/undo.txt" ] || { echo "FAIL: no machine-wide record to guard" >&2; exit 1; }
cp "$machine/undo.txt" "$shots/machine-undo.before"
before_listing=$(ls -A "$machine")

swapper=""
start_swapper() {  # start_swapper LINK_MS FOLDER_MS
  rm -f "$stop_file"
  python3 "$(dirname "${BASH_SOURCE[0]}")/folder_swapper.py" "$user_folder" "$machine" "$stop_file" "$1" "$2" \
    >>"$shots/folder_swaps.txt" &
  swapper=$!
}
stop_swapper() {
  touch "$stop_file"
  wait "$swapper" || true
}
rm -f "$shots/folder_swaps.txt"
codes=()
changed=0
run_round() {
  local action code out
  for action in apply revert; do
    code=0
    out=$(wine "$qel" "$action" menu_show_delay tailored_experiences feedback_notifications --no-restore-point \
      2>/dev/null) || code=$?
    codes+=("$action:$code")
    if grep -Eq '^(Applied|Reverted) [1-9]' <<<"$out"; then changed=$((changed + 1)); fi
  done
}
for round in 1 2 3 4 5 6; do
  if [ "$round" = 1 ]; then start_swapper 2 2; fi
  if [ "$round" = 4 ]; then stop_swapper; start_swapper 0.3 3; fi
  run_round
done
# On a quiet machine the swaps can stop every batch at its start; a few more rounds with the link up for a
# shorter part of each cycle (at most six) let some get as far as their writes, where the swap must fall.
extra=0
while [ "$changed" -eq 0 ] && [ "$extra" -lt 6 ]; do
  if [ "$extra" = 0 ]; then stop_swapper; start_swapper 0.1 10; fi
  extra=$((extra + 1))
  run_round
done
stop_swapper
rm -f "$stop_file"
swaps=$(awk '{ s += $1 } END { print s + 0 }' "$shots/folder_swaps.txt" 2>/dev/null || echo 0)
echo "swaps: $swaps; qel exit codes: ${codes[*]}; batches that changed something: $changed"

check "the helper raced the batches ($swaps swaps)" [ "${swaps:-0}" -gt 100 ]
check "and batches got as far as their writes ($changed changed something)" [ "$changed" -gt 0 ]
check "the machine-wide records are byte for byte as they were" cmp -s "$machine/undo.txt" "$shots/machine-undo.before"
after_listing=$(ls -A "$machine")
check "no file of the user's appeared in the machine-wide folder (before: $before_listing; after: $after_listing)" \
  [ "$after_listing" = "$before_listing" ]
plain_folder() { [ -d "$1" ] && [ ! -L "$1" ]; }
check "the user's data folder is a folder again" plain_folder "$user_folder"
for code in "${codes[@]}"; do
  case ${code#*:} in
    0 | 1) ;;
    *) check "qel ended with a result, never otherwise ($code)" false ;;
  esac
done

# The machine as it was: nothing of the user's left in the machine-wide folder (a failed run must not fail
# the tests after it), the user's values and the policy value back where they started.
for name in $after_listing; do
  case " $before_listing " in
    *" $name "*) ;;
    *) rm -f "$machine/$name" ;;
  esac
done
wine "$qel" revert menu_show_delay tailored_experiences feedback_notifications disable_llmnr --no-restore-point \
  >/dev/null 2>&1 || true
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The machine-wide folder as an ordinary user can leave it for the elevated program (every process under Wine
# is elevated): a file in its place, or a folder that anybody may write with records planted in it. The
# elevated qel.exe does not stop there for good: it moves what it finds aside under a dated name, keeping it
# whole, makes the folder again, keeps its record there, and says so once on standard error and in the
# history.
#   machine_folder_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"

qel="$(dirname "$exe")/qel.exe"
user_folder=$(data_folder)
program_data=$(winepath -u "$(wine cmd /c echo %ProgramData% 2>/dev/null | tr -d '\r')" 2>/dev/null)
program_data=${program_data%/}
machine="$program_data/QelRuzideruz"
errors="$shots/machine_folder.err"

moved_aside() { find "$program_data" -maxdepth 1 -name 'QelRuzideruz.moved-*' | sort; }
clear_machine_folder() {
  rm -rf "$machine" "$program_data"/QelRuzideruz.moved-*
  rm -f "$user_folder/history.log"
}
apply() {  # apply ID: qel.exe's exit code, its standard error in $errors
  local code=0
  wine "$qel" apply "$1" --no-restore-point >/dev/null 2>"$errors" || code=$?
  echo "$code"
}
plain_folder() { [ -d "$1" ] && [ ! -L "$1" ]; }
holds_record_of() { grep -q "	$1	" "$machine/undo.txt"; }

# A file where the folder should be.
clear_machine_folder
printf 'squatted' >"$machine"
code=$(apply disable_llmnr)
check "the apply ran (exit $code: $(head -c 300 "$errors"))" [ "$code" = 0 ]
check "the folder was made again" plain_folder "$machine"
check "with the record in it" holds_record_of disable_llmnr
squat=$(moved_aside)
check "the file was moved aside under a dated name ($squat)" [ "$(wc -l <<<"$squat")" = 1 ]
check "and kept as it was" [ "$(cat "$squat" 2>/dev/null)" = squatted ]
check "qel says so" grep -q "moved aside to $(basename "$squat")" "$errors"
check "and so does the history, once" [ "$(grep -c "	note$" "$user_folder/history.log")" = 1 ]

# A folder that anybody may write, with a planted record of the policy value, written as the elevated
# program would trust it.
clear_machine_folder
mkdir -p "$machine"
printf 'qel-undo 1\nreg\tenable_doh\t2026-01-01 00:00:00\tHKLM\tSYSTEM\\CurrentControlSet\\Services\\Dnscache\\Parameters\tEnableAutoDoh\t5\tpresent\t4\t09000000\n' \
  >"$machine/undo.txt"
chmod 777 "$machine"
chmod 666 "$machine/undo.txt"
planted=$(cat "$machine/undo.txt")
code=$(apply enable_doh)
check "the apply ran (exit $code: $(head -c 300 "$errors"))" [ "$code" = 0 ]
open_folder=$(moved_aside)
check "the folder anybody may write was moved aside ($open_folder)" [ -d "$open_folder" ]
check "with the planted record in it, untouched" [ "$(cat "$open_folder/undo.txt" 2>/dev/null)" = "$planted" ]
check "the new folder holds the real record" holds_record_of enable_doh
check "and not the planted one" bash -c "! grep -q 09000000 '$machine/undo.txt'"

# The machine as it was.
wine "$qel" revert disable_llmnr enable_doh --no-restore-point >/dev/null 2>&1 || true
clear_machine_folder
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# qel.exe's events, as the Application log receives them. Wine's event log is a stub: RegisterEventSourceW and
# ReportEventW succeed and store nothing, but WINEDEBUG shows each call (fixme:advapi with the source, the type,
# the event id and whether a user SID came with it) and each of its strings (trace:eventlog). So the calls are
# read from the trace of real runs: one event per apply, revert and check, its id and type by how the run
# ended, its inserts (which Wine prints in the debug class of the event's type: trace for information, warn
# for a warning, err for an error), and none with --no-event-log. (The texts of the ids are checked by qel_reports_win32_test.)
#   event_log_e2e.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
qel="$(dirname "$exe")/qel.exe"
trace="$(dirname "$exe")/event-log-trace.txt"
out="$(dirname "$exe")/event-log-out.txt"

# run EXPECTED-EXIT ARGS...: one run of qel with the event log's calls traced into $trace.
run() {
  local expected=$1 status=0
  shift
  WINEDEBUG=-all,+eventlog,fixme+advapi timeout 300 wine "$qel" "$@" >"$out" 2>"$trace" </dev/null || status=$?
  check "qel $* exits $expected (got $status)" [ "$status" -eq "$expected" ]
}
# reported ID TYPE: exactly one ReportEventW call, of the id and type (hex, as Wine prints them), with a SID.
reported() {
  local calls
  calls=$(grep -c 'fixme:advapi:ReportEventW' "$trace" || true)
  [ "$calls" -eq 1 ] && grep -Eq "fixme:advapi:ReportEventW \([0-9A-F]+,$2,0x0000,$1,0*[1-9A-F][0-9A-F]*," "$trace"
}
# said TEXT: one of the event's strings is TEXT, exactly.
said() { grep -Fqx "ReportEventW L\"$1\"" <(sed -En 's/^[0-9a-f]*:(trace|warn|err):eventlog://p' "$trace"); }
none() { ! grep -q 'ReportEventW' "$trace"; }

wine reg add 'HKCU\Software\Policies\Microsoft\Windows\CloudContent' /v DisableTailoredExperiencesWithDiagnosticData /t REG_DWORD /d 0 /f >/dev/null 2>&1

run 5 check tailored_experiences
check "a check with drift registers the source and reports 1011 as a warning" reported 0x000003f3 0x0002
check "the source is QelRuzideruz" grep -q 'RegisterEventSourceW ((null),L"QelRuzideruz")' "$trace"
check "its summary" said "Drift: 1 of 1 not in effect."
check "its tweaks" said "tailored_experiences"
check "its exit code" said "5"
check "its command and version" said "qel check, version $(wine "$qel" --version 2>/dev/null | tr -d '\r' | cut -d' ' -f2)"
check "its account, elevated" grep -Eq 'warn:eventlog:ReportEventW L".+\\.+ \(S-1-5-[0-9-]+\), elevated"' "$trace"

run 0 apply tailored_experiences --no-restore-point
check "an apply reports 1000 as information" reported 0x000003e8 0x0004
check "with its summary" said "Applied 1 of 1, 0 skipped (already applied)."

run 0 revert tailored_experiences --no-restore-point --no-event-log
check "--no-event-log reports nothing" none

run 2 check --code --json
check "a refused line reports 1023 as an error" reported 0x000003ff 0x0001
check "and says why" said "qel check: --code needs a value"

run 0 list --category Startup
check "list reports nothing" none

rm -f "$trace" "$out"
[ "$failures" -eq 0 ] || exit 1

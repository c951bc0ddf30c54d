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

app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap cleanup EXIT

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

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

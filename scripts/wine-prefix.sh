#!/usr/bin/env bash
# Makes a fresh Wine prefix for one test run, with the services the tests need:
#   wine-prefix.sh PREFIX         remove any old prefix at PREFIX and make a new one
#   wine-prefix.sh --stop PREFIX  stop the prefix's wineserver
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
if [ "$1" = "--stop" ]; then
  WINEPREFIX=$2 wineserver -k 2>/dev/null || true
  exit 0
fi
export WINEPREFIX=$1
case "$WINEPREFIX" in
  */build/*) ;;
  *) echo "wine-prefix.sh: refusing to replace $WINEPREFIX (only prefixes under a build folder)" >&2; exit 2 ;;
esac
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
# DiagTrack does not exist in Wine; the catalog's service records target it, so the tests get a real one.
# QelFixtureSvc is a service of the tests' own, free to be changed and stopped.
wine sc create DiagTrack binPath= "C:\\windows\\system32\\svchost.exe" start= auto >/dev/null 2>&1
wine sc create QelFixtureSvc binPath= "C:\\windows\\system32\\svchost.exe" start= demand >/dev/null 2>&1
timeout 120 wineserver -w || { echo "wine-prefix.sh: the new prefix's wineserver still runs after two minutes" >&2; exit 1; }
echo "wine prefix ready: $WINEPREFIX"

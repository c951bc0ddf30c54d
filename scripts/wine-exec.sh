#!/usr/bin/env bash
# Runs a Windows program in the given Wine prefix: wine-exec.sh PREFIX PROGRAM [ARGS...]
# Used by CTest to run the Windows test executables.
#
# The program's output goes through files, not straight to CTest's pipes: a Wine client that finds no
# wineserver starts it, and the prefix's service processes with it, and they inherit the client's output.
# CTest waits until every holder of its pipes has gone, so a service process that lingers (a console host
# left behind by a child ended on a time-out, seen on a busy machine) would hold a finished test for many
# minutes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
export WINEPREFIX=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
wine "$@" >"$out" 2>"$err" </dev/null || status=$?
cat "$out"
grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get install wine32' "$err" >&2 || true
exit "$status"

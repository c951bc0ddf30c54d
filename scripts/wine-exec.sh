#!/usr/bin/env bash
# Runs a Windows program in the given Wine prefix: wine-exec.sh PREFIX PROGRAM [ARGS...]
# Used by CTest to run the Windows test executables.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
export WINEPREFIX=$1
shift
exec wine "$@" 2> >(grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get install wine32' >&2)

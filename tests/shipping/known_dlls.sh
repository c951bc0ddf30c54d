#!/usr/bin/env bash
# The executables we ship import only KnownDLLs: Windows maps those from the system directory whatever lies
# beside the program, while any other imported DLL is looked for in the program's own folder first. Every
# other DLL is delay-loaded or loaded by hand from the system directory.
#   known_dlls.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
known=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll imagehlp.dll
imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ntdll.dll ole32.dll oleaut32.dll psapi.dll
rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll "
known=$(tr '\n' ' ' <<<"$known")
failures=0
for program in "$@"; do
  # The DLL names of the import directory; the delay-loaded ones are not in it.
  imports=$("$objdump" -p "$program" | awk '/^The Import Tables/ { on = 1 } on && /DLL Name:/ { print tolower($3) }')
  if [ -z "$imports" ]; then
    echo "FAIL: no import table read from $program" >&2
    failures=$((failures + 1))
    continue
  fi
  for dll in $imports; do
    if [[ "$known" == *" $dll "* ]]; then
      echo "ok: $(basename "$program") imports $dll"
    else
      echo "FAIL: $(basename "$program") imports $dll, which is not a KnownDLL" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Fails when an executable imports any DLL that is not part of Windows itself.
#   check-imports.sh OBJDUMP EXE
set -euo pipefail
objdump=$1; exe=$2
allowed=(kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll oleaut32.dll
         comctl32.dll comdlg32.dll gdiplus.dll psapi.dll msvcrt.dll wininet.dll ws2_32.dll wsock32.dll
         iphlpapi.dll snmpapi.dll urlmon.dll version.dll msimg32.dll winmm.dll uxtheme.dll crypt32.dll)
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || { echo "no imports found in $exe"; exit 1; }
bad=0
for dll in $dlls; do
  if printf '%s\n' "${allowed[@]}" | grep -qxF "$dll"; then
    echo "ok   $dll"
  else
    echo "NOT A SYSTEM DLL: $dll"; bad=1
  fi
done
exit $bad

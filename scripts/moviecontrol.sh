#!/usr/bin/env bash
# Registers the stand-in movie player under the Flash player's ProgID in one state folder's prefix
# (the prefix of the animation tests and screenshots); nothing that ships does this.
#   moviecontrol.sh register STATE_DIR MOVIECONTROL.dll
# A 32-bit process of the WOW64 prefix reads the machine's 32-bit class keys; the ProgID is written
# to both views.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1
state=$2
. "$here/wine-env.sh" "$state"
clsid='{6B1F0A53-2C4E-4D7A-9E51-3A8C0F7D2B14}'
progid='ShockwaveFlash.ShockwaveFlash'

add() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }

case $action in
register)
  dll=$(winepath -w "$3" 2>/dev/null)
  for classes in 'HKLM\Software\Classes' 'HKLM\Software\Wow6432Node\Classes'; do
    add "$classes\\$progid" /ve /t REG_SZ /d 'Shockwave Flash Object (stand-in)'
    add "$classes\\$progid\\CLSID" /ve /t REG_SZ /d "$clsid"
  done
  key="HKLM\\Software\\Wow6432Node\\Classes\\CLSID\\$clsid"
  add "$key" /ve /t REG_SZ /d 'Shockwave Flash Object (stand-in)'
  add "$key\\ProgID" /ve /t REG_SZ /d "$progid"
  add "$key\\InprocServer32" /ve /t REG_SZ /d "$dll"
  add "$key\\InprocServer32" /v ThreadingModel /t REG_SZ /d Apartment
  got=$(wine reg query "$key\\InprocServer32" /ve </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p' | head -n 1)
  [ "$got" = "$dll" ] || { echo "moviecontrol.sh: the class key does not name $dll" >&2; exit 1; }
  ;;
*) echo "usage: $0 register STATE_DIR DLL" >&2; exit 2 ;;
esac

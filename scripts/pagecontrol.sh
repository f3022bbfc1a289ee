#!/usr/bin/env bash
# Puts the stand-in page control in place of Wine's WebBrowser control in one state folder's prefix,
# or gives Wine's control back. Only the test and demo prefixes use it; nothing that ships does.
#   pagecontrol.sh register STATE_DIR PAGECONTROL.dll
#   pagecontrol.sh unregister STATE_DIR
# A 32-bit CoCreateInstance in the WOW64 prefix follows the machine's 32-bit class key (Wine ignores
# per-user class overrides there); Wine's own value is kept in STATE_DIR and put back on unregister.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1
state=$2
. "$here/wine-env.sh" "$state"
key='HKLM\Software\Wow6432Node\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'
saved="$state/webbrowser-inproc.txt"

current() {
  wine reg query "$key" /ve </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_\(EXPAND_\)\{0,1\}SZ[[:space:]]*//p' | head -n 1
}

case $action in
register)
  dll=$(winepath -w "$3" 2>/dev/null)
  value=$(current)
  # Keep Wine's value once: registering twice must not save our own path as Wine's.
  if [ ! -f "$saved" ] && [ -n "$value" ] && [ "$value" != "$dll" ]; then
    printf '%s\n' "$value" >"$saved"
  fi
  wine reg add "$key" /ve /t REG_SZ /d "$dll" /f </dev/null >/dev/null 2>&1
  wine reg add "$key" /v ThreadingModel /t REG_SZ /d Apartment /f </dev/null >/dev/null 2>&1
  [ "$(current)" = "$dll" ] || { echo "pagecontrol.sh: the class key does not name $dll" >&2; exit 1; }
  ;;
unregister)
  if [ -f "$saved" ]; then
    wine reg add "$key" /ve /t REG_SZ /d "$(cat "$saved")" /f </dev/null >/dev/null 2>&1
    rm -f "$saved"
  fi
  ;;
*) echo "usage: $0 register STATE_DIR DLL | unregister STATE_DIR" >&2; exit 2 ;;
esac

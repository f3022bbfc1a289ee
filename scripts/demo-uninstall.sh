#!/usr/bin/env bash
# Runs the uninstaller of the client that `make run` installed in the demo prefix, then shows what is
# left. On the user's display when DISPLAY is set (the uninstaller asks its question); otherwise on a
# private Xvfb display with "/s", since nobody could answer there.
#   scripts/demo-uninstall.sh [UNINSTALLER ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
demo=$build/demo
state=$demo/wine
[ -d "$state/prefix" ] || { echo "no demo prefix: run 'make run' first"; exit 1; }

headless=
cleanup() {
  "$root/scripts/wine-prefix.sh" --stop "$state" || true
  [ -n "$headless" ] && "$root/scripts/xvfb.sh" stop "$state" || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  "$root/scripts/xvfb.sh" start "$state"
  [ $# -gt 0 ] || set -- /s
fi
"$root/scripts/wine-prefix.sh" "$state"
. "$root/scripts/wine-env.sh" "$state"

users="$WINEPREFIX/drive_c/users"
install=$(ls -d "$users"/*/AppData/Roaming/ruvexal/mrvnscmdone 2>/dev/null | head -n 1 || true)
if [ -z "$install" ] || [ ! -f "$install/unists.exe" ]; then
  echo "no installed client in the demo prefix: run 'scripts/run.sh --fresh' first"
  exit 1
fi
uninstaller=$(winepath -w "$install/unists.exe")
echo "running $uninstaller $*"
set +e
wine "$install/unists.exe" "$@" </dev/null >"$demo/uninstall.log" 2>&1
echo "uninstaller exit code: $?"
set -e
# The uninstaller removes itself and the emptied folders a few seconds after it has ended.
for _ in $(seq 1 50); do [ -e "$install" ] || break; sleep 0.2; done

echo "install folder: $( [ -e "$install" ] && echo "still there: $(ls -A "$install" | tr '\n' ' ')" || echo gone)"
echo "links left:"
find "$users" -name '*.lnk' 2>/dev/null | sed "s|^$WINEPREFIX/drive_c|  C:|" | sort -u
if wine reg query 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\mrvnscmdone' </dev/null >/dev/null 2>&1; then
  echo "uninstall entry: still there"
else
  echo "uninstall entry: gone"
fi

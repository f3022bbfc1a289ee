#!/usr/bin/env bash
# Shows the desktop-icon animation over the stand-in desktop on a private Xvfb display with a
# compositing manager (so that per-pixel alpha shows) and saves a screenshot of it.
#   animate-screenshot.sh [BUILD_DIR]     (default: build/win, after its animate_tests were built)
# Writes BUILD_DIR/animate-shot/screenshot.png and icon.png (the top-left corner with the icons,
# enlarged: the list view arranges the items given at its start there).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/win}" && pwd)
state=$build/wine-animate
shot=$build/animate-shot
bin=$build/bin
desktop=$bin/standin_desktop64.exe
[ -f "$desktop" ] || desktop=$bin/standin_desktop32.exe

"$here/wine-prefix.sh" "$state"
"$here/moviecontrol.sh" register "$state" "$bin/moviecontrol.dll"
"$here/xvfb.sh" start "$state"
. "$here/wine-env.sh" "$state"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wineserver -k >/dev/null 2>&1 || true
  "$here/xvfb.sh" stop "$state"
}
trap cleanup EXIT

xcompmgr </dev/null >/dev/null 2>&1 & pids+=($!)
rm -rf "$shot"; mkdir -p "$shot"
cp "$bin/morvane.exe" "$shot/demo_1.exe"
printf '[mrvn]\r\ninner=1\r\n' >"$shot/static.ini"
cp "$here/../tests/animate/spinner.kivmovie" "$shot/demo_1.swf"

wine "$desktop" "40,40,Recycle Bin" "40,140,Documents" "300,220,Morvane" </dev/null >/dev/null 2>&1 & pids+=($!)
sleep 3
import -window root "$shot/desktop.png"
wine "$shot/demo_1.exe" -animate </dev/null >"$shot/client.log" 2>&1 & client=$!; pids+=($client)
sleep 5
import -window root "$shot/screenshot.png"
xwininfo -root -tree >"$shot/windows.txt" 2>&1 || true
if kill -0 "$client" 2>/dev/null; then echo "the animation runs"; else wait "$client" || echo "the animation ended: $?"; fi
convert "$shot/screenshot.png" -crop 260x80+0+0 +repage -scale 400% "$shot/icon.png"
echo "$shot/screenshot.png"

#!/usr/bin/env bash
# Builds the client and runs it under Wine as a freshly downloaded file against the stand-in
# platform. On the user's display when DISPLAY is set: the user plays the journey (the steps are
# printed). Otherwise the journey test plays it on a private Xvfb display in a fresh prefix, with a
# screenshot of each stage in build/demo/ (portal, game window, settings, ...) and the portal also
# as build/demo/screenshot.png.
#   scripts/run.sh [CLIENT ARGUMENTS...]
#   scripts/run.sh --fresh [CLIENT ARGUMENTS...]   a new demo prefix first: the run is a first install again
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
demo=$build/demo
if [ "${1:-}" = --fresh ]; then
  shift
  "$root/scripts/wine-prefix.sh" --stop "$demo/wine" || true
  rm -rf "$demo"
fi
"$root/scripts/install-deps.sh"

mkdir -p "$build"
cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$build/win-configure.log" 2>&1 || { cat "$build/win-configure.log"; exit 1; }
cmake --build "$build/win" -j2 --target morvane unists pagecontrol journey_tests journey_download -- --no-print-directory

if [ -z "${DISPLAY:-}" ]; then
  # Headless: the journey, from the download to the uninstaller, with a screenshot of every stage.
  journey=$root/tests/journey/journey.sh
  mkdir -p "$demo"
  rm -f "$demo"/[0-9][0-9]-*.png
  "$journey" prepare "$demo/journey" "$build/win/bin/pagecontrol.dll"
  set +e
  "$journey" run "$demo/journey" 1 "$build/win/bin/journey_tests.exe" "$build/win/platform-files" "$demo"
  code=$?
  set -e
  [ -f "$demo/03-portal.png" ] && cp "$demo/03-portal.png" "$demo/screenshot.png"
  echo
  echo "screenshots of the stages in $demo:"
  ls "$demo"/*.png 2>/dev/null | sed 's/^/  /'
  echo "requests the stand-in platform received: $demo/requests.jsonl"
  exit $code
fi

mkdir -p "$demo/downloads"
state=$demo/wine
"$root/scripts/wine-prefix.sh" "$state"
# Wine has no page engine here: the demo prefix gets the stand-in page control for the WebBrowser class.
"$root/scripts/pagecontrol.sh" register "$state" "$build/win/bin/pagecontrol.dll"
export PAGECONTROL_LOG=$demo/pagecontrol.log

server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  "$root/scripts/wine-prefix.sh" --stop "$state" || true
}
trap cleanup EXIT

rm -f "$demo/port" "$demo/requests.jsonl"
python3 "$root/tools/platform_server.py" --port 0 --port-file "$demo/port" \
  --log "$demo/requests.jsonl" --time-limit 3600 --files "$build/win/platform-files" &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$demo/port" ] && break; sleep 0.05; done
port=$(cat "$demo/port")
export KIV_PLATFORM_HOST=127.0.0.1:$port
echo "stand-in platform: http://$KIV_PLATFORM_HOST/ (log: $demo/requests.jsonl)"

# A freshly downloaded file: channel "demo", file name "1".
client=$demo/downloads/demo_1.exe
cp "$build/win/bin/morvane.exe" "$client"

. "$root/scripts/wine-env.sh" "$state"
# As on a Chinese Windows: Wine takes code page 936 from the locale.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

echo "running $(basename "$client") $* under Wine on display $DISPLAY"
cat <<'STEPS'
The journey, as you play it:
  1. the first run installs silently and starts the installed copy: the portal window appears
  2. click "双线一区 (推荐)" in the portal page: the game window opens
  3. press F9 in the game window (the page reloads); right-click the page (it shows the click)
  4. press the boss key (F17 as installed, or the one set with "老板键"): the window hides; again: it shows
  5. click "退出游戏" and confirm: back to the portal
  6. right-click the tray icon, "设置": change a mark, "确定"
  7. right-click the tray icon, "退出": the client ends and writes its settings (shown below)
  then scripts/demo-uninstall.sh runs the uninstaller from the uninstall entry
STEPS
set +e
wine "$client" "$@" </dev/null >"$demo/client.log" 2>&1; code=$?
set -e
echo "first run exit code: $code"
# The installed copy runs on while the user plays; the rest waits until it has ended.
sleep 2
if ps -eo args | grep -q '[m]rvnscmdone.exe'; then
  echo "the client runs: play, then end it from its tray menu (\"退出\")"
  while ps -eo args | grep -q '[m]rvnscmdone.exe'; do sleep 1; done
fi

users="$WINEPREFIX/drive_c/users"
install=$(ls -d "$users"/*/AppData/Roaming/ruvexal/mrvnscmdone 2>/dev/null | head -n 1 || true)
if [ -n "$install" ]; then
  echo
  echo "install folder: $install"
  ls -l "$install"
  echo "static.ini:"; tr -d '\r' <"$install/static.ini" | sed 's/^/  /'
  echo "links:"
  find "$users" "$WINEPREFIX/drive_c/users/Public" -name '*.lnk' 2>/dev/null | sed "s|^$WINEPREFIX/drive_c|  C:|" | sort -u
  echo "uninstall entry:"
  wine reg query 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\mrvnscmdone' </dev/null 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *\(.*REG_SZ.*\)/  \1/p'
fi
echo
echo "statistics pings the stand-in platform received (decoded):"
python3 - "$demo/requests.jsonl" <<'PY'
import json, sys
try:
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
except OSError:
    lines = []
for line in lines:
    record = json.loads(line)
    ping = record.get("ping")
    if ping is None:
        print("  %s %s" % (record["method"], record["target"]))
    elif "error" in ping:
        print("  ping not understood: %s" % ping["error"])
    else:
        print("  %-20s from=%-8s machine=%s signature %s" % (
            ping["type"], ping["from"], ping["machine"], "valid" if ping["signature_valid"] else "INVALID"))
if not lines:
    print("  (none)")
PY

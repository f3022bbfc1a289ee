#!/usr/bin/env bash
# Creates the Wine prefix of a state folder once, then starts a persistent wineserver for it.
#   wine-prefix.sh STATE_DIR          create (if needed) and warm up
#   wine-prefix.sh --stop STATE_DIR   stop that prefix's wineserver
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --stop ]; then
  [ -d "$2/prefix" ] || exit 0
  . "$here/wine-env.sh" "$2"
  wineserver -k >/dev/null 2>&1 || true
  exit 0
fi

state=$1
mkdir -p "$state/home"
. "$here/wine-env.sh" "$state"

exec 9>"$state/prefix.lock"
flock 9
if [ ! -f "$WINEPREFIX/.morvane-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >"$state/wineboot.log" 2>&1
  reg="$state/settings.reg"
  # Without a window manager every hide or destroy of a managed window stalls for two seconds.
  # The font replacements let the Chinese face names of the skin resolve to an installed CJK font.
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in 微软雅黑 宋体 "Microsoft YaHei" SimSun; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  wine regedit /S "$(winepath -w "$reg")" </dev/null >>"$state/wineboot.log" 2>&1
  for font in /usr/share/wine/fonts/tahoma*.ttf; do
    [ -f "$font" ] && cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  wineserver -w
  touch "$WINEPREFIX/.morvane-ready"
fi
# Keep one wineserver alive between the test processes (each cold start costs half a second);
# it ends by itself a minute after the last Wine process.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

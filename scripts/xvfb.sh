#!/usr/bin/env bash
# Starts or stops a private X display for the tests of one state folder.
#   xvfb.sh start STATE_DIR   start Xvfb on a free display, write STATE_DIR/display and STATE_DIR/xvfb.pid
#   xvfb.sh stop STATE_DIR    stop that Xvfb by its PID
set -euo pipefail
action=$1; state=$2
mkdir -p "$state"

stop() {
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid"
  fi
  rm -f "$state/display"
}

case "$action" in
  stop) stop ;;
  start)
    stop
    for n in $(seq 90 140); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$state/xvfb.log" 2>&1 &
      pid=$!
      for _ in $(seq 1 100); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
          echo "$pid" >"$state/xvfb.pid"
          echo ":$n" >"$state/display"
          exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      kill "$pid" 2>/dev/null || true
    done
    echo "xvfb.sh: no display could be started" >&2
    exit 1
    ;;
  *) echo "usage: xvfb.sh start|stop STATE_DIR" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Starts or stops the loopback test server of a Wine state folder (a CTest fixture).
#   http-server.sh start STATE_DIR   serves in the background; STATE_DIR/http-server/port holds the port
#   http-server.sh stop STATE_DIR    stops the server started there, by its PID
# The server also stops by itself after 15 minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1
dir=$2/http-server
mkdir -p "$dir"

# Stops the server recorded in the PID file, if that process is still our server (the PID of a
# server that ended by itself may have been reused).
stop_recorded() {
  [ -f "$dir/pid" ] || return 0
  local pid
  pid=$(cat "$dir/pid")
  if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "http_test_server.py.*$dir/port"; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pid"
}

case $action in
start)
  stop_recorded
  rm -f "$dir/port" "$dir/requests.jsonl" "$dir/pid"
  python3 "$here/../servers/http_test_server.py" --port 0 --port-file "$dir/port" \
    --log "$dir/requests.jsonl" --time-limit 900 </dev/null >"$dir/server.log" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do
    [ -s "$dir/port" ] && exit 0
    sleep 0.05
  done
  echo "http-server: no port after 5 s" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  stop_recorded
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac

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

case $action in
start)
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then kill "$(cat "$dir/pid")" || true; fi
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
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac

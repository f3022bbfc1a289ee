#!/usr/bin/env bash
# Starts or stops a loopback server of the tests (a CTest fixture).
#   server-fixture.sh start FOLDER SERVER.py [FILES]
#       runs SERVER.py --port-file FOLDER/port --log FOLDER/requests.jsonl [--files FILES]
#   server-fixture.sh stop FOLDER              stops it by its PID
# The servers bind to 127.0.0.1 and stop by themselves after 15 minutes.
set -euo pipefail
action=$1
dir=$2
mkdir -p "$dir"

stop() {
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
}

case $action in
start)
  stop
  rm -f "$dir/port" "$dir/requests.jsonl"
  files=()
  [ -n "${4:-}" ] && files=(--files "$4")
  python3 "$3" --port-file "$dir/port" --log "$dir/requests.jsonl" --time-limit 900 "${files[@]}" \
    </dev/null >"$dir/server.log" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do
    [ -s "$dir/port" ] && exit 0
    sleep 0.05
  done
  echo "server-fixture: no port after 5 s" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop) stop ;;
*) echo "usage: $0 start FOLDER SERVER.py | stop FOLDER" >&2; exit 2 ;;
esac

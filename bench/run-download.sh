#!/usr/bin/env bash
# Downloads one file from a loopback server three ways, each writing the file: through a real
# download job that saves the body as the client saves a downloaded program (WinInet, under Wine),
# with `curl -o` (native), and with a plain Winsock receive loop under the same Wine (the floor Wine
# sets); prints the times side by side with the client's peak memory.
#   bench/run-download.sh [--socket] [SIZE_MIB] [RUNS]
# --socket runs the job over the socket transport instead of WinInet. Defaults: 64 MiB, 3 runs
# each; the best run of each counts. About one minute. Goals: the job within 2x of curl's time,
# the client's peak memory under 2.5x the file size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
transport=wininet
flag=
if [ "${1:-}" = --socket ]; then transport=socket; flag=--socket; shift; fi
size_mib=${1:-64}
runs=${2:-3}
size=$((size_mib * 1024 * 1024))
build=${MORVANE_BUILD:-$root/build}
work=$build/bench
mkdir -p "$work"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$build/win" -j2 --target download_bench -- --no-print-directory >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; exit 1; }
bench_exe=$build/win/bin/download_bench.exe

# A Wine prefix of its own, so that a test run in the same build folder is not disturbed.
state=$work/wine
"$root/scripts/wine-prefix.sh" "$state"

server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  "$root/scripts/wine-prefix.sh" --stop "$state" || true
}
trap cleanup EXIT
rm -f "$work/port"
python3 "$root/tests/servers/http_test_server.py" --port 0 --port-file "$work/port" \
  --log "$work/requests.jsonl" --time-limit 600 </dev/null >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(cat "$work/port")/bytes?size=$size"

best() { sort -g | head -1; }

files=$work/files
mkdir -p "$files"
file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

curl_times=()
for _ in $(seq 1 "$runs"); do
  rm -f "$files/curl.bin"
  curl_times+=("$(curl --noproxy '*' -s -o "$files/curl.bin" -w '%{time_total}' "$url")")
  [ "$(file_size "$files/curl.bin")" = "$size" ] || { echo "curl: wrong file size"; exit 1; }
done
curl_best=$(printf '%s\n' "${curl_times[@]}" | best)

floor_times=()
for _ in $(seq 1 "$runs"); do
  rm -f "$files/floor.bin"
  line=$( (. "$root/scripts/wine-env.sh" "$state"; wine "$bench_exe" --floor "$url" "$(winepath -w "$files/floor.bin" 2>/dev/null)" \
    </dev/null 2>"$work/bench-stderr.log") | tr -d '\r' | grep '^RESULT' || true)
  [ "$(file_size "$files/floor.bin")" = "$size" ] || { echo "Winsock loop: wrong file size: $line"; cat "$work/bench-stderr.log"; exit 1; }
  floor_times+=("$(sed -n 's/.* seconds=\([^ ]*\).*/\1/p' <<<"$line")")
done
floor_best=$(printf '%s\n' "${floor_times[@]}" | best)

job_times=()
peak_ws=0
peak_pf=0
base_ws=0
for _ in $(seq 1 "$runs"); do
  rm -f "$files/download.bin"
  line=$( (. "$root/scripts/wine-env.sh" "$state"; wine "$bench_exe" "$url" $flag --save "$(winepath -w "$files" 2>/dev/null)" \
    </dev/null 2>"$work/bench-stderr.log") | tr -d '\r' | grep '^RESULT' || true)
  if [ -z "$line" ]; then
    echo "download job: no result ($transport transport)"; cat "$work/bench-stderr.log"; exit 1
  fi
  get() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$line"; }
  if [ "$(get bytes)" != "$size" ] || [ "$(get pattern)" != ok ] || [ "$(file_size "$files/download.bin")" != "$size" ]; then
    echo "download job: wrong body: $line"; exit 1
  fi
  job_times+=("$(get seconds)")
  peak_ws=$(( $(get peak_working_set) > peak_ws ? $(get peak_working_set) : peak_ws ))
  peak_pf=$(( $(get peak_pagefile) > peak_pf ? $(get peak_pagefile) : peak_pf ))
  base_ws=$(get base_working_set)
done
job_best=$(printf '%s\n' "${job_times[@]}" | best)

awk -v mib="$size_mib" -v size="$size" -v runs="$runs" -v transport="$transport" \
    -v job="$job_best" -v curl="$curl_best" -v floor="$floor_best" -v ws="$peak_ws" -v pf="$peak_pf" -v base="$base_ws" 'BEGIN {
  printf "download of %d MiB from 127.0.0.1 into a file, best of %d runs\n", mib, runs
  printf "  %-34s %10.3f s\n", "download job (" transport ", Wine)", job
  printf "  %-34s %10.3f s\n", "curl -o (native)", curl
  printf "  %-34s %10.3f s\n", "Winsock receive loop (Wine)", floor
  printf "  %-34s %10.2fx   (goal: at most 2x)\n", "time ratio job/curl", job / curl
  printf "  %-34s %10.2fx\n", "time ratio job/Winsock loop", job / floor
  printf "  %-34s %10.2fx\n", "time ratio Winsock loop/curl", floor / curl
  printf "  %-34s %10.1f MiB = %.2fx the file   (goal: under 2.5x)\n", "peak working set", ws / 1048576, ws / size
  printf "  %-34s %10.1f MiB = %.2fx the file\n", "peak pagefile usage", pf / 1048576, pf / size
  printf "  %-34s %10.1f MiB\n", "working set before the download", base / 1048576
}'

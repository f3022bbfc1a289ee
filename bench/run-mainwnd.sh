#!/usr/bin/env bash
# The main window against a minimal Win32 window program under the same Wine, on a private Xvfb
# display: time from process start to the visible window, working set once loaded, CPU while idle,
# and one skin update against one plain layered-window update.
#   bench/run-mainwnd.sh [IDLE_SECONDS]      (default 60)
# Goals: start within 1.5x of the minimal program, working set at most 30 MB, idle CPU under 1 % of
# one core, one skin update under 8 ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
idle=${1:-60}
build=${MORVANE_BUILD:-$root/build}
work=$build/bench-mainwnd
mkdir -p "$work"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$build/win" -j2 --target mainwnd_bench morvane -- --no-print-directory >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; exit 1; }

# A Wine prefix and a display of its own, so that a test run in the same build folder is not disturbed.
state=$work/wine
"$root/scripts/wine-prefix.sh" "$state"
cleanup() {
  "$root/scripts/wine-prefix.sh" --stop "$state" || true
  "$root/scripts/xvfb.sh" stop "$state" || true
}
trap cleanup EXIT
"$root/scripts/xvfb.sh" start "$state"

# The client runs as installed from a folder of its own, as on a Chinese Windows.
client_dir=$work/client
rm -rf "$client_dir"
mkdir -p "$client_dir"
cp "$build/win/bin/morvane.exe" "$client_dir/mrvnscmdone.exe"
printf '[mrvn]\r\ninner=1\r\nstart=1\r\nuid=bench\r\n' >"$client_dir/static.ini"
cp "$build/win/bin/mainwnd_bench.exe" "$work/"

# CPU ticks (user + system) of the Linux process of a Wine program whose command line matches.
ticks() {
  local pid
  pid=$(pgrep -af "$1" | grep -v ' measure ' | head -n 1 | cut -d' ' -f1) || true
  [ -n "$pid" ] && awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0
}

(. "$root/scripts/wine-env.sh" "$state"
 export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
 wine "$work/mainwnd_bench.exe" measure "$(winepath -w "$client_dir/mrvnscmdone.exe" 2>/dev/null)" "$idle" \
   </dev/null >"$work/bench-stdout.log" 2>"$work/bench-stderr.log") &
bench_pid=$!
# The same idle stretch seen from Linux, inside the program's own: Wine's process times of another
# process are not to be trusted.
sleep 10
client0=$(ticks 'bench-mainwnd.client.mrvnscmdone\.exe')
minimal0=$(ticks 'bench-mainwnd.mainwnd_bench\.exe window')
sleep $((idle - 10))
client1=$(ticks 'bench-mainwnd.client.mrvnscmdone\.exe')
minimal1=$(ticks 'bench-mainwnd.mainwnd_bench\.exe window')
wait "$bench_pid" || true
grep '^RESULT' "$work/bench-stdout.log" | sed 's/^RESULT /  /' || { cat "$work/bench-stderr.log"; exit 1; }
hz=$(getconf CLK_TCK)
span=$((idle - 10))
awk -v c=$((client1 - client0)) -v m=$((minimal1 - minimal0)) -v hz="$hz" -v s="$span" \
  'BEGIN { printf "  idle_cpu_percent_of_one_core_linux client=%.3f minimal=%.3f seconds=%d\n", 100*c/hz/s, 100*m/hz/s, s }'

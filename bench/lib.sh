# Sourced by the bench/run-*.sh scripts: building, and a Wine prefix of the benchmarks' own with a
# private Xvfb display, the stand-in page control and the stand-in platform server.
#   . bench/lib.sh
#   bench_build TARGET...          configure the Windows build (as scripts/test.sh does) and build them
#   bench_wine_start STATE_DIR     prefix, display, page control, platform (KIV_PLATFORM_HOST); stopped at exit
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
bin=$build/win/bin

bench_build() {
  mkdir -p "$build"
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$build/bench-configure.log" 2>&1 ||
    { cat "$build/bench-configure.log"; exit 1; }
  cmake --build "$build/win" -j2 --target "$@" -- --no-print-directory >"$build/bench-build.log" 2>&1 ||
    { tail -30 "$build/bench-build.log"; exit 1; }
}

bench_state=
bench_server_pid=
bench_cleanup() {
  [ -n "$bench_server_pid" ] && kill "$bench_server_pid" 2>/dev/null || true
  if [ -n "$bench_state" ]; then
    "$root/scripts/wine-prefix.sh" --stop "$bench_state" || true
    "$root/scripts/xvfb.sh" stop "$bench_state" || true
  fi
}

bench_wine_start() {
  bench_state=$1
  mkdir -p "$bench_state"
  trap bench_cleanup EXIT
  "$root/scripts/wine-prefix.sh" "$bench_state"
  "$root/scripts/xvfb.sh" start "$bench_state"
  # Wine has no page engine here: the stand-in page control draws the pages.
  "$root/scripts/pagecontrol.sh" register "$bench_state" "$bin/pagecontrol.dll"
  rm -f "$bench_state/port" "$bench_state/requests.jsonl"
  python3 "$root/tools/platform_server.py" --port 0 --port-file "$bench_state/port" \
    --log "$bench_state/requests.jsonl" --time-limit 3600 </dev/null >"$bench_state/server.log" 2>&1 &
  bench_server_pid=$!
  for _ in $(seq 1 100); do [ -s "$bench_state/port" ] && break; sleep 0.05; done
  [ -s "$bench_state/port" ] || { echo "the stand-in platform did not start"; cat "$bench_state/server.log"; exit 1; }
  export KIV_PLATFORM_HOST=127.0.0.1:$(cat "$bench_state/port")
  . "$root/scripts/wine-env.sh" "$bench_state"
  # As on a Chinese Windows: Wine takes code page 936 from the locale.
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
}

# The Windows path of a Linux path in the bench prefix.
bench_winpath() { winepath -w "$1" 2>/dev/null; }

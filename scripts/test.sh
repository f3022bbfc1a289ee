#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows build, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
"$root/scripts/install-deps.sh"

echo "== native build (sanitizers)"
mkdir -p "$build"
cmake -S "$root" -B "$build/native" >"$build/native-configure.log" 2>&1 || { cat "$build/native-configure.log"; exit 1; }
cmake --build "$build/native" -j2 -- --no-print-directory
echo "== fuzz build (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build/fuzz" -DMORVANE_FUZZ_SECONDS=5 >"$build/fuzz-configure.log" 2>&1 || { cat "$build/fuzz-configure.log"; exit 1; }
cmake --build "$build/fuzz" -j2 -- --no-print-directory
echo "== Windows build"
cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$build/win-configure.log" 2>&1 || { cat "$build/win-configure.log"; exit 1; }
cmake --build "$build/win" -j2 -- --no-print-directory

status=0
echo "== native tests"
(cd "$build/native" && ctest --output-on-failure) || status=1
echo "== fuzz targets, a few seconds each"
(cd "$build/fuzz" && ctest --output-on-failure) || status=1
echo "== Windows tests under Wine"
(cd "$build/win" && ctest --output-on-failure) || status=1
exit $status

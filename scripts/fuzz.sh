#!/usr/bin/env bash
# Runs every fuzz target for longer than the test command does.
#   scripts/fuzz.sh [SECONDS_EACH]   (default 300)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
seconds=${1:-300}
"$root/scripts/install-deps.sh"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build/fuzz" -DMORVANE_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build/fuzz" -j2 -- --no-print-directory
cd "$build/fuzz" && ctest --output-on-failure --timeout $((seconds + 120))

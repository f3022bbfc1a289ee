#!/usr/bin/env bash
# Zip extraction and MD5: the client's code (Windows build, under Wine) against Info-ZIP unzip and
# md5sum on the same files. Prints the best of three runs of each, side by side.
#   bench/run-zip-md5.sh            (data goes to build/bench/zip-md5, made once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$root/build}
data=$build/bench/zip-md5
runs=3

cmake -S "$root" -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win" --target zip_md5_bench -j2 -- --no-print-directory >/dev/null
bench_exe=$build/win/bin/zip_md5_bench.exe

mkdir -p "$data"
python3 "$root/bench/make-zip-data.py" "$data"

state=$build/win/wine
"$root/scripts/wine-prefix.sh" "$state"
. "$root/scripts/wine-env.sh" "$state"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
best() { sort -g | head -1; }

ours_extract=(); ours_extract_wall=(); unzip_times=()
for _ in $(seq $runs); do
  rm -rf "$data/out-ours" "$data/out-unzip"; sync
  start=$(now)
  line=$(wine "$bench_exe" extract "$(windows_path "$data/bench.zip")" "$(windows_path "$data/out-ours")" </dev/null 2>/dev/null | tr -d "\r")
  end=$(now)
  [ "${line%% *}" = ok ] || { echo "extraction failed: $line" >&2; exit 1; }
  ours_extract+=("${line##* }"); ours_extract_wall+=("$(minus "$end" "$start")")
  start=$(now)
  unzip -q -o "$data/bench.zip" -d "$data/out-unzip"
  end=$(now)
  unzip_times+=("$(minus "$end" "$start")")
done
# Both extractions must give the same tree.
diff -r "$data/out-ours" "$data/out-unzip" >/dev/null || { echo "the extracted trees differ" >&2; exit 1; }

ours_md5=(); ours_md5_wall=(); md5sum_times=()
for _ in $(seq $runs); do
  start=$(now)
  line=$(wine "$bench_exe" md5 "$(windows_path "$data/md5-64MiB.bin")" </dev/null 2>/dev/null | tr -d "\r")
  end=$(now)
  ours_digest=${line%% *}
  ours_md5+=("${line##* }"); ours_md5_wall+=("$(minus "$end" "$start")")
  start=$(now)
  reference=$(md5sum "$data/md5-64MiB.bin" | cut -d' ' -f1)
  end=$(now)
  md5sum_times+=("$(minus "$end" "$start")")
done
[ "$ours_digest" = "$reference" ] || { echo "digests differ: $ours_digest $reference" >&2; exit 1; }

e_ours=$(printf '%s\n' "${ours_extract[@]}" | best); e_wall=$(printf '%s\n' "${ours_extract_wall[@]}" | best)
e_ref=$(printf '%s\n' "${unzip_times[@]}" | best)
m_ours=$(printf '%s\n' "${ours_md5[@]}" | best); m_wall=$(printf '%s\n' "${ours_md5_wall[@]}" | best)
m_ref=$(printf '%s\n' "${md5sum_times[@]}" | best)
zip_mib=$(( $(stat -c %s "$data/bench.zip") / 1048576 ))
files=$(find "$data/out-unzip" -type f | wc -l)

printf '\nBest of %d runs, seconds (goal: ours within 1.5x of the reference)\n' "$runs"
printf '%-44s %10s %12s %10s %8s\n' "task" "ours" "ours+wine" "reference" "ratio"
printf '%-44s %10.3f %12.3f %10.3f %8.2f\n' "extract ${zip_mib} MiB zip, ${files} files (unzip)" \
  "$e_ours" "$e_wall" "$e_ref" "$(ratio "$e_ours" "$e_ref")"
printf '%-44s %10.3f %12.3f %10.3f %8.2f\n' "MD5 of 64 MiB (md5sum)" \
  "$m_ours" "$m_wall" "$m_ref" "$(ratio "$m_ours" "$m_ref")"
printf '"ours" is timed inside the program; "ours+wine" adds the Wine process start.\n'

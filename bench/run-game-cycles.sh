#!/usr/bin/env bash
# The leak test: the real main window with the portal page loaded, then the game window opened on
# the game page and closed CYCLES times in one process (game_cycle_bench.exe, page control and
# stand-in platform in the bench prefix). Prints, over the cycles, the working set, kernel handles,
# GDI objects, windows and threads the process reports, and the Linux process's resident size,
# threads and open files sampled from /proc every half second.
#   bench/run-game-cycles.sh [CYCLES]      (default 200; about 2 minutes with the prefix made)
# Goal: flat counters. The first cycle loads what every later one reuses, so the comparison is
# after cycle 1 against after the last; the trend over the second half is given per 100 cycles.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cycles=${1:-200}
work=$build/bench-figures
mkdir -p "$work"
bench_build game_cycle_bench pagecontrol
bench_wine_start "$work/wine"

log=$work/cycles.log
linux=$work/cycles-linux.log
rm -f "$log" "$linux"
start=$(date +%s)
wine "$bin/game_cycle_bench.exe" "$cycles" </dev/null >"$log" 2>"$work/cycles-stderr.log" &
wine_pid=$!
# The Linux process of the program: one "cycle rss_kib threads files" line per sample, the cycle
# being the last one the program has reported.
pid=
for _ in $(seq 1 100); do pid=$(pgrep -f 'bin.game_cycle_bench\.exe' | head -n 1) && [ -n "$pid" ] && break; sleep 0.1; done
while [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; do
  cycle=$(grep -c '^SAMPLE' "$log" 2>/dev/null || true)
  grep -q '^RESULT portal_loaded' "$log" 2>/dev/null || cycle=-1
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  files=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
  [ -n "$rss" ] && echo "$cycle $rss $threads $files" >>"$linux"
  sleep 0.5
done
wait "$wine_pid" || true
seconds=$(( $(date +%s) - start ))
if grep -q '^RESULT error' "$log" || ! grep -q '^RESULT settled' "$log"; then
  echo "game window cycles: failed"; grep '^RESULT' "$log" || true; tail -5 "$work/cycles-stderr.log"; exit 1
fi
python3 - "$log" "$linux" "$seconds" <<'PY'
import re, sys
rows, portal, settled = {}, None, None
for line in open(sys.argv[1]):
    fields = {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", line)}
    if line.startswith("SAMPLE"):
        rows[int(fields["cycle"])] = fields
    elif line.startswith("RESULT portal_loaded"):
        portal = fields
    elif line.startswith("RESULT settled"):
        settled = fields
linux = {}
for line in open(sys.argv[2]):
    cycle, rss, threads, files = map(int, line.split())
    linux.setdefault(cycle, {"linux_rss": rss / 1024.0, "linux_threads": threads, "linux_files": files})
last_cycle = max(rows)
final = [fields for c, fields in sorted(linux.items()) if c >= last_cycle]
for c, fields in sorted(linux.items()):
    if c in rows:
        rows[c].update(fields)
if portal is not None and 0 in linux:
    portal.update(linux[0])
if settled is not None and final:
    settled.update(final[-1])

def trend(points):
    """Least-squares slope per 100 cycles."""
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    var = sum((x - mx) ** 2 for x, _ in points) or 1
    return 100 * sum((x - mx) * (y - my) for x, y in points) / var

print("game window opened and closed %d times in %s s" % (last_cycle, sys.argv[3]))
print("  %-20s %9s %9s %9s %9s %9s %12s" % ("counter", "portal", "cycle 1", "last", "peak", "settled", "per 100 cyc"))
names = [("working_set_mib", "working set MiB"), ("handles", "handles"), ("gdi", "GDI objects"),
         ("windows", "windows"), ("threads", "threads"), ("linux_rss", "Linux RSS MiB"),
         ("linux_threads", "Linux threads"), ("linux_files", "Linux open files")]
for key, label in names:
    series = [(c, rows[c][key]) for c in sorted(rows) if key in rows[c]]
    if not series:
        continue
    values = [v for _, v in series]
    half = series[len(series) // 2:]
    cell = lambda v: ("%9.1f" % v) if isinstance(v, float) and "MiB" in label else ("%9.0f" % v if v is not None else "%9s" % "-")
    print("  %-20s %s %s %s %s %s %+12.2f" % (label, cell((portal or {}).get(key)), cell(values[0]), cell(values[-1]),
                                              cell(max(values)), cell((settled or {}).get(key)), trend(half)))
PY

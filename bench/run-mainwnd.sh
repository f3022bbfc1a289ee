#!/usr/bin/env bash
# The client as a player meets it, against a minimal Win32 window program under the same Wine, on
# a private Xvfb display with the stand-in page control and platform:
#  - first run: a freshly downloaded "bench_N.exe" installs itself and starts the installed copy;
#    time from its process start to the installed copy's visible window (RUNS fresh installs);
#  - the installed client started from its install folder (no arguments, as its links start it):
#    time to the visible skinned window, working set once the portal page is shown, CPU while it
#    idles hidden in the tray (IDLE_SECONDS, seen by Wine and from Linux), one skin update against
#    one plain layered-window update.
#   bench/run-mainwnd.sh [IDLE_SECONDS] [RUNS]      (defaults 60 and 3; about 2 minutes)
# Goals: start within 1.5x of the minimal program, first run under 2 s, idle CPU under 1 % of one core.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
idle=${1:-60}
runs=${2:-3}
[ "$idle" -ge 20 ] || idle=20
work=$build/bench-figures
mkdir -p "$work"
bench_build morvane mainwnd_bench pagecontrol
bench_wine_start "$work/wine"
cp "$bin/mainwnd_bench.exe" "$work/"
bench=$(bench_winpath "$work/mainwnd_bench.exe")

install_dir() { ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/ruvexal/mrvnscmdone 2>/dev/null | head -n 1 || true; }
uninstall_key='HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\mrvnscmdone'

# First runs, each into a prefix without an earlier install.
mkdir -p "$work/downloads"
: >"$work/first-run.log"
for run in $(seq 1 "$runs"); do
  dir=$(install_dir)
  [ -n "$dir" ] && rm -rf "$dir"
  wine reg delete "$uninstall_key" /f </dev/null >/dev/null 2>&1 || true
  cp "$bin/morvane.exe" "$work/downloads/bench_$run.exe"
  wine "$bench" install "$(bench_winpath "$work/downloads/bench_$run.exe")" </dev/null 2>>"$work/bench-stderr.log" |
    tr -d '\r' | grep '^RESULT' >>"$work/first-run.log" || true
done
grep -q '^RESULT first_run' "$work/first-run.log" || { echo "first run: no result"; cat "$work/first-run.log"; exit 1; }
client=$(install_dir)/mrvnscmdone.exe
[ -f "$client" ] || { echo "no installed client after the first runs"; exit 1; }

# CPU ticks (user + system) of the Linux process of a Wine program whose command line matches.
ticks() {
  local pid
  pid=$(pgrep -f "$1" | head -n 1) || true
  [ -n "$pid" ] && awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo none
}
wine "$bench" measure "$(bench_winpath "$client")" "$idle" </dev/null >"$work/measure.log" 2>>"$work/bench-stderr.log" &
bench_pid=$!
# The same idle stretch seen from Linux, inside the program's own: Wine's process times of another
# process are not to be trusted.
sleep 16
client0=$(ticks 'mrvnscmdone\.exe')
minimal0=$(ticks 'mainwnd_bench\.exe window')

sleep $((idle - 8))
client1=$(ticks 'mrvnscmdone\.exe')
minimal1=$(ticks 'mainwnd_bench\.exe window')

wait "$bench_pid" || true
grep -q '^RESULT start' "$work/measure.log" || { echo "installed client: no result"; cat "$work/measure.log"; exit 1; }

hz=$(getconf CLK_TCK)
python3 - "$work/first-run.log" "$work/measure.log" "$hz" "$((idle - 8))" \
  "$client0" "$client1" "$minimal0" "$minimal1" <<'PY'
import re, statistics, sys
def rows(path):
    out = {}
    for line in open(path):
        name = line.split()[1]
        out.setdefault(name, []).append({k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", line)})
    return out
first, measure = rows(sys.argv[1]), rows(sys.argv[2])
hz, span = float(sys.argv[3]), float(sys.argv[4])
def ticks(a, b):
    return int(b) - int(a) if "none" not in (a, b) else float("nan")
client_ticks, minimal_ticks = ticks(sys.argv[5], sys.argv[6]), ticks(sys.argv[7], sys.argv[8])
runs = first.get("first_run_to_window_s", [])
installed = [r["installed"] for r in runs]
minimal = [r["minimal"] for r in runs]
print("first run of a downloaded client to the installed copy's window, %d fresh installs" % len(runs))
print("  %-44s %8.3f s (median %.3f)   goal: under 2 s" % ("first run, best", min(installed), statistics.median(installed)))
print("  %-44s %8.3f s (median %.3f)" % ("minimal window program, best", min(minimal), statistics.median(minimal)))
print("  %-44s %8.2fx" % ("ratio of the medians", statistics.median(installed) / statistics.median(minimal)))
s = measure["start_to_window_s"][0]
print("installed client started from its install folder")
print("  %-44s %8.3f s against %.3f s = %.2fx   goal: at most 1.5x" % ("start to visible skinned window, median of 3", s["client"], s["minimal"], s["ratio"]))
print("  %-44s %8.3f s against %.3f s" % ("start to visible skinned window, best of 3", s["client_best"], s["minimal_best"]))
w = measure["working_set_mib"][0]
print("  %-44s %8.1f MiB against %.1f MiB = %.2fx" % ("working set, portal page shown", w["client"], w["minimal"], w["ratio"]))
c = measure["idle_cpu_percent_of_one_core"][0]
print("  %-44s %8.3f %% against %.3f %% (in tray: %s, %d s)   goal: under 1 %%" % (
    "idle CPU in the tray, Wine's count", c["client"], c["minimal"], "yes" if c["in_tray"] else "NO", c["seconds"]))
print("  %-44s %8.3f %% against %.3f %% (%d s)" % ("idle CPU in the tray, Linux's count",
      100 * client_ticks / hz / span, 100 * minimal_ticks / hz / span, span))
p = measure["start_parts_ms"][0]
print("  %-44s %8.1f ms OLE, %.1f ms GDI+, %.1f ms skin images decoded, %.1f ms first skin frame," % (
    "start-up parts, measured in one process", p["ole"], p["gdiplus"], p["skin_load"], p["skin_first_frame"]))
print("  %-44s %8.1f ms main window made and shown, %.1f ms with the portal pop-up" % (
    "", p["main_window"], p["main_window_with_portal"]))
u = measure["one_skin_update_ms"][0]
print("  %-44s %8.2f ms against %.2f ms = %.2fx" % ("one skin update", u["client"], u["plain_layered_update"], u["ratio"]))
PY

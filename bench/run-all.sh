#!/usr/bin/env bash
# Every figure of the client, each against a reference measured in the same run, then one table.
#   bench/run-all.sh          (about 8 minutes; each part's output is kept in build/bench-figures/)
# The parts: run-size.sh, run-download.sh, run-mainwnd.sh, run-game-cycles.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${MORVANE_BUILD:-$here/../build}/bench-figures
mkdir -p "$out"
start=$(date +%s)
for part in size download mainwnd game-cycles; do
  echo "== bench/run-$part.sh"
  part_start=$(date +%s)
  "$here/run-$part.sh" | tee "$out/$part.txt"
  echo "   ($(( $(date +%s) - part_start )) s)"
done
echo
echo "== figures ($(( $(date +%s) - start )) s in all)"
python3 - "$out" <<'PY'
import os, re, sys
out = sys.argv[1]
text = {p: open(os.path.join(out, p + ".txt")).read() for p in ("size", "download", "mainwnd", "game-cycles")}
def find(part, pattern):
    m = re.search(pattern, text[part], re.M)
    return m.groups() if m else None
rows = []
g = find("mainwnd", r"start to visible skinned window, median of 3\s+([\d.]+) s against ([\d.]+) s = ([\d.]+)x")
if g: rows.append(("installed client: start to visible skinned window", "%s s vs %s s minimal window" % g[:2], g[2] + "x", "<= 1.5x"))
g = find("mainwnd", r"first run, best\s+([\d.]+) s \(median ([\d.]+)\)")
m = find("mainwnd", r"minimal window program, best\s+([\d.]+) s \(median ([\d.]+)\)")
r = find("mainwnd", r"ratio of the medians\s+([\d.]+)x")
if g and m and r: rows.append(("first run: download started to installed copy's window", "median %s s vs %s s minimal window" % (g[1], m[1]), r[0] + "x", "< 2 s"))
g = find("mainwnd", r"working set, portal page shown\s+([\d.]+) MiB against ([\d.]+) MiB = ([\d.]+)x")
if g: rows.append(("working set, portal page shown", "%s MiB vs %s MiB minimal window" % g[:2], g[2] + "x", "-"))
for key, label in (("working set MiB", "working set"), ("handles", "handles"), ("GDI objects", "GDI objects"),
                   ("threads", "threads"), ("Linux RSS MiB", "Linux RSS")):
    g = find("game-cycles", r"^\s+%s\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)" % re.escape(key))
    if g: rows.append(("game window x200: %s" % label, "cycle 1 %s, last %s, peak %s" % (g[1], g[2], g[3]), "%s /100 cycles" % g[5], "flat"))
g = find("mainwnd", r"idle CPU in the tray, Linux's count\s+([\d.na]+) % against ([\d.na]+) %")
if g: rows.append(("CPU idle in the tray (Linux ticks)", "%s %% vs %s %% minimal window" % g, "-", "< 1 % of a core"))
g = find("download", r"download job \(\w+, Wine\)\s+([\d.]+) s")
c = find("download", r"curl -o \(native\)\s+([\d.]+) s")
f = find("download", r"Winsock receive loop \(Wine\)\s+([\d.]+) s")
if g and c and f:
    rows.append(("download 64 MiB to a file: job vs curl -o", "%s s vs %s s" % (g[0], c[0]), "%.2fx" % (float(g[0]) / float(c[0])), "<= 2x"))
    rows.append(("download 64 MiB to a file: job vs Winsock loop", "%s s vs %s s" % (g[0], f[0]), "%.2fx" % (float(g[0]) / float(f[0])), "-"))
g = find("size", r"morvane.exe\s+(\d+) bytes = ([\d.]+)x")
if g: rows.append(("morvane.exe size", "%s bytes" % g[0], g[1] + "x of 2 MB", "<= 2 MB"))
width = max(len(r[0]) for r in rows)
print("| %s | %s | %s | %s |" % ("figure".ljust(width), "measured", "ratio", "goal"))
print("|%s|---|---|---|" % ("-" * (width + 2)))
for r in rows:
    print("| %s | %s | %s | %s |" % (r[0].ljust(width), r[1], r[2], r[3]))
PY

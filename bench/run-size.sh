#!/usr/bin/env bash
# The size of the client's executable with everything it carries, and its resources by type.
#   bench/run-size.sh        (builds morvane; seconds)
# Goal: at most 2 MB (2 000 000 bytes) with the skin and the plug-in archive inside.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_build morvane
python3 "$root/bench/pe-resources.py" "$bin/morvane.exe"
size=$(stat -c %s "$bin/morvane.exe")
plugin=$(python3 "$root/bench/pe-resources.py" "$bin/morvane.exe" | awk '$1 == "PLUGIN" {print $NF=="bytes" ? $(NF-1) : $NF}' | head -n 1)
awk -v size="$size" -v plugin="${plugin:-}" 'BEGIN {
  printf "  %-44s %10d bytes = %.2fx the goal of 2 000 000 bytes%s\n", "morvane.exe", size, size / 2000000,
    plugin == "" ? " (no plug-in archive \"PLUGIN\" inside yet)" : ""
}'

#!/usr/bin/env bash
# Runs a Windows program under Wine in a state folder's prefix; used as CTest's emulator.
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGS...]
# Standard input comes from /dev/null so that no Wine service holds the caller's pipes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$1; shift
. "$here/wine-env.sh" "$state"
exec wine "$@" </dev/null

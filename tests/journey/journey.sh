#!/usr/bin/env bash
# Runs the journey test in a fresh Wine prefix of its own, with its own X display and stand-in platform.
#   journey.sh prepare ROOT PAGECONTROL.dll
#       makes ROOT/pristine once: a prefix with the stand-in page control for the WebBrowser class
#   journey.sh run ROOT N JOURNEY_TESTS.exe PLATFORM_FILES [ARTEFACTS]
#       copies the pristine prefix to ROOT/run-N and runs the test there; the screenshots and the
#       platform's request log go to ARTEFACTS (default ROOT/run-N/artefacts)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
tools=$(cd "$here/../../tools" && pwd)
action=$1
root=$2
mkdir -p "$root"
root=$(cd "$root" && pwd)
pristine=$root/pristine

case $action in
prepare)
  "$scripts/wine-prefix.sh" "$pristine"
  "$scripts/pagecontrol.sh" register "$pristine" "$3"
  "$scripts/wine-prefix.sh" --stop "$pristine"
  ( . "$scripts/wine-env.sh" "$pristine"; wineserver -w ) || true
  ;;
run)
  n=$3 exe=$4 files=$5
  state=$root/run-$n
  artefacts=${6:-$state/artefacts}
  [ -f "$pristine/prefix/.morvane-ready" ] || { echo "journey.sh: no pristine prefix; run 'prepare' first" >&2; exit 1; }
  cleanup() {
    "$scripts/wine-prefix.sh" --stop "$state" || true
    ( [ -d "$state/prefix" ] && . "$scripts/wine-env.sh" "$state" && wineserver -w ) || true
    "$tests_scripts/server-fixture.sh" stop "$state/platform" || true
    "$scripts/xvfb.sh" stop "$state" || true
  }
  tests_scripts=$(cd "$here/../scripts" && pwd)
  cleanup
  rm -rf "$state"
  mkdir -p "$state/home" "$artefacts"
  artefacts=$(cd "$artefacts" && pwd)
  rm -f "$artefacts"/*.png "$artefacts"/command-*
  begin=$(date +%s)
  cp -a "$pristine/prefix" "$state/prefix"
  # The prefix's user folders link into the sandboxed home: point them into this run's home.
  find "$state/prefix/drive_c/users" -maxdepth 2 -type l | while read -r link; do
    target=$(readlink "$link")
    case $target in "$pristine"/*) ln -sfn "$state${target#"$pristine"}" "$link" ;; esac
  done
  trap cleanup EXIT
  "$scripts/xvfb.sh" start "$state"
  "$tests_scripts/server-fixture.sh" start "$state/platform" "$tools/platform_server.py" "$files"
  "$scripts/wine-prefix.sh" "$state"
  . "$scripts/wine-env.sh" "$state"
  # As on a Chinese Windows: Wine takes code page 936 from the locale.
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export MORVANE_PLATFORM_SERVER=$state/platform MORVANE_JOURNEY_ARTEFACTS=$artefacts
  echo "journey run $n: prefix ready after $(( $(date +%s) - begin )) s"
  set +e
  wine "$exe" </dev/null
  status=$?
  set -e
  cp "$state/platform/requests.jsonl" "$artefacts/requests.jsonl" 2>/dev/null || true
  echo "journey run $n: $(( $(date +%s) - begin )) s in all, screenshots in $artefacts"
  cleanup
  trap - EXIT
  # A passed run's prefix is not needed any more (it is large); a failed one is kept to look into.
  [ $status -eq 0 ] && rm -rf "$state/prefix"
  exit $status
  ;;
*) echo "usage: $0 prepare ROOT DLL | run ROOT N EXE FILES [ARTEFACTS]" >&2; exit 2 ;;
esac

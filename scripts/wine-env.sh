# Sourced by the Wine scripts: the environment for one Wine state folder.
# Usage: . wine-env.sh STATE_DIR
# STATE_DIR holds the prefix, a sandboxed HOME and, while the test display runs, the file "display".
wine_state_dir=$(cd "$1" && pwd)
export WINEPREFIX="$wine_state_dir/prefix"
export HOME="$wine_state_dir/home"
export WINEDEBUG=-all
# One list with one "=": disables the Mono and Gecko installers, the menu builder that would copy
# our links into the Linux menus, and the debugger that would hold a crashed test process open.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe="
# Wine's WinInet honours the Unix proxy variables even for loopback.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy no_proxy NO_PROXY
if [ -f "$wine_state_dir/display" ]; then
  DISPLAY=$(cat "$wine_state_dir/display")
  export DISPLAY
fi

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent and quiet: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake make g++ python3 clang-14 libfuzzer-14-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev zlib1g-dev
  googletest
  zip unzip p7zip-full
  wine wine32:i386 wine64
  xvfb xauth xdotool imagemagick x11-utils xcompmgr
  fonts-wqy-microhei fonts-wine python3-pil
  curl
)

missing=()
for p in "${packages[@]}"; do
  # dpkg-query names i386 packages with their architecture suffix, others without.
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run as root" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

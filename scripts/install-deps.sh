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
  curl locales
)

missing=()
for p in "${packages[@]}"; do
  # dpkg-query names i386 packages with their architecture suffix, others without.
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
# The client runs under Wine as on a Chinese Windows (code page 936) when LANG is zh_CN.UTF-8.
ensure_chinese_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: the zh_CN.UTF-8 locale is missing; run as root" >&2
    return 1
  fi
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
}

if [ ${#missing[@]} -eq 0 ]; then
  ensure_chinese_locale
  exit 0
fi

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
ensure_chinese_locale

#!/usr/bin/env bash
# Installs the Debian packages that building and testing the host need.
# Idempotent: only packages that are not installed yet are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev libssl-dev libpng-dev libcurl4-openssl-dev libsodium-dev libidn2-dev
  xvfb xauth dbus dbus-x11 at-spi2-core
  fonts-dejavu-core
  openbox libx11-dev libxtst-dev
  xdg-utils
  clang-19 libclang-rt-19-dev
  g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev autoconf automake libtool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

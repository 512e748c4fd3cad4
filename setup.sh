#!/usr/bin/env bash
# Installs the Debian packages Gut Run builds and tests with. Quiet when all is there.
set -euo pipefail

packages=(
  cmake g++ clang ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libglm-dev nlohmann-json3-dev libcurl4-openssl-dev libutfcpp-dev libfmt-dev libstb-dev
  libvorbis-dev
  fonts-wqy-microhei fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev libcpp-httplib-dev libssl-dev
  xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"

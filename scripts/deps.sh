#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when they are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  libpng-dev zlib1g-dev libogg-dev libvorbis-dev vorbis-tools
  libsdl2-dev libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  xvfb xauth fonts-ipafont-gothic fonts-liberation2
  python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg at work (an unattended upgrade, a second build) holds the lock: wait for it.
wait_for_lock=(-o DPkg::Lock::Timeout=300)
$sudo apt-get "${wait_for_lock[@]}" update -q
$sudo apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"

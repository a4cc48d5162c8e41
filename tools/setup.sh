#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quill March
# need. Installs only what is missing, so a second run takes seconds.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config ccache zip python3
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri mesa-utils
  libexpat1-dev zlib1g-dev libminizip-dev libjpeg-dev libpng-dev libmng-dev
  libogg-dev libvorbis-dev libopenal-dev libcurl4-openssl-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  librsvg2-bin
  xvfb xauth xdg-utils xdotool
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

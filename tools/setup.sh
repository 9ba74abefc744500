#!/usr/bin/env bash
# Installs what the build, the tests and the content recipe need, and only what is missing.
# Idempotent: a second run with everything present takes a moment and installs nothing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev valgrind
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev
  espeak-ng sox vorbis-tools librsvg2-bin fonts-sil-andika imagemagick
  xvfb xauth xdotool openbox x11-utils
  emscripten chromium webp fonttools
  dpkg-dev debootstrap desktop-file-utils appstream
)
# Any node with npm serves (a machine may carry one from elsewhere than Debian).
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "setup: installed"
fi

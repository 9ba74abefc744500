#!/bin/bash
# Installs what tools/content/make_content.sh needs on Debian 12: the Debian packages, and the
# emoji artwork from npm into ~/.cache/alphabet/npm (never into the repository). Safe to run
# again: it installs only what is missing. Needs root (or sudo) for apt-get.
set -euo pipefail

APT_PACKAGES=(
  python3 espeak-ng festival festvox-us-slt-hts festvox-ru sox libsox-fmt-base vorbis-tools
  librsvg2-bin imagemagick fonts-sil-andika fontconfig ffmpeg
)
EMOJI_PACKAGE=fluentui-emoji
EMOJI_VERSION=1.3.0
npm_dir="${ALPHABET_CACHE:-$HOME/.cache/alphabet}/npm"

say() { echo "[install] $*"; }

missing_packages() {
  local p
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f '${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
  # Any node with npm will do (a machine may carry one from elsewhere than Debian).
  command -v npm >/dev/null || echo "nodejs npm"
}

# The lead's set-up may hold the dpkg lock for a while; wait for it rather than fail.
apt_install() {
  local sudo=() tries=0
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  compgen -G "/var/lib/apt/lists/*_Packages" >/dev/null || "${sudo[@]}" apt-get update
  until "${sudo[@]}" apt-get install -y --no-install-recommends "$@"; do
    tries=$((tries + 1))
    [ $tries -lt 10 ] || return 1
    say "apt-get failed (busy?); retrying in 15 s"
    sleep 15
    [ $tries -ne 1 ] || "${sudo[@]}" apt-get update
  done
}

install_debian_packages() {
  local missing
  read -r -a missing <<<"$(missing_packages | tr '\n' ' ')"
  if [ ${#missing[@]} -eq 0 ]; then
    say "Debian packages present"
    return
  fi
  say "installing ${missing[*]}"
  apt_install "${missing[@]}"
}

install_emoji() {
  local installed
  installed=$(grep -o '"version": *"[^"]*"' "$npm_dir/node_modules/$EMOJI_PACKAGE/package.json" 2>/dev/null || true)
  if [[ "$installed" == *"\"$EMOJI_VERSION\""* ]]; then
    say "$EMOJI_PACKAGE $EMOJI_VERSION present"
    return
  fi
  say "installing $EMOJI_PACKAGE@$EMOJI_VERSION into $npm_dir"
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --no-audit --no-fund --no-save "$EMOJI_PACKAGE@$EMOJI_VERSION"
}

install_debian_packages
install_emoji
say "done"

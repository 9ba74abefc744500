#!/usr/bin/env bash
# Remakes the README's screenshots (docs/screenshot-*.png) with the app itself: each scene is
# started in a hidden window (SDL's offscreen driver) with settings of its own, saved by
# --screenshot at a moment it shows something, and made small (640 x 360, 256 colours).
# Run it on purpose after the look of a scene changed, and commit the pictures.
#
#   tools/screenshots.sh [BUILD_DIR]    # build/ by default; the content must be made
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/build.sh" "$build" -- alphabet
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() { # name language scene seconds
  echo "{\"lang\": \"$2\"}" >"$tmp/$1.json"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/alphabet" --content "$root/content" \
    --settings "$tmp/$1.json" --seed 7 --scene "$3" --screenshot "$tmp/$1.png" --after "$4"
  convert "$tmp/$1.png" -resize 640x360 -strip -colors 256 "PNG8:$root/docs/screenshot-$1.png"
  echo "docs/screenshot-$1.png: $3 at $4 s"
}
shot menu en enMainmenu 1.5
# The letter page while its narration shows a picture's word.
shot letter ru ruLetter 3
shot words en Words 2.5

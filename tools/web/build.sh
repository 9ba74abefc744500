#!/usr/bin/env bash
# Builds the browser version into build-web/site: page, script, wasm and the packed content.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE=${EM_CACHE:-$HOME/.cache/alphabet/emscripten}
mkdir -p "$EM_CACHE"
if [[ ! -d "$EM_CACHE/sysroot" ]]; then
  echo "web: preparing the emscripten cache in $EM_CACHE (once)"
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi
echo "web: building"
CMAKE="emcmake cmake" "$root/tools/build.sh" "$out" -DCMAKE_BUILD_TYPE=Release \
  -DALPHABET_TESTS=OFF -DALPHABET_BENCH=OFF -- alphabet
site="$out/site"
mkdir -p "$site"
cp "$out"/alphabet.{html,js,wasm,data} "$site/"
cp "$root/web/manifest.webmanifest" "$site/"
[[ -f "$root/content/Pictures/UI/icon.png" ]] && cp "$root/content/Pictures/UI/icon.png" "$site/icon.png"
# A new build gets a new cache, so an installed page picks it up on its next visit.
stamp=$(cat "$site"/alphabet.{js,wasm,data} | sha256sum | cut -c1-12)
sed "s/alphabet-v1/alphabet-$stamp/" "$root/web/sw.js" > "$site/sw.js"
echo "web: built $site ($(du -sh "$site" | cut -f1))"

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
rm -rf "$site"
mkdir -p "$site"
cp "$out"/alphabet.{html,js,wasm} "$site/"
cp "$root/web/manifest.webmanifest" "$site/"
python3 "$root/tools/web/make_packs.py" "$root/content" "$site" --cache "$HOME/.cache/alphabet/webp" \
  --jobs "${JOBS:-6}"
# The icons phones ask for, from the app's own.
icon="$root/content/Pictures/UI/icon.png"
for size in 192 512; do convert "$icon" -resize "${size}x$size" "PNG32:$site/icon-$size.png"; done
convert "$icon" -background '#6ec6ff' -alpha remove -resize 180x180 "$site/apple-touch-icon.png"
# A new build gets a new cache, so an installed page picks it up on its next visit.
stamp=$(cat "$site"/alphabet.{js,wasm} "$site"/packs/index.json | sha256sum | cut -c1-12)
sed "s/alphabet-v1/alphabet-$stamp/" "$root/web/sw.js" > "$site/sw.js"
# Compressed copies for a server that sends them to browsers accepting gzip (serve.sh does),
# kept only where they save a tenth.
find "$site" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.json' \
  -o -name '*.pack' -o -name '*.webmanifest' \) | while read -r f; do
  gzip -9 -k -n -f "$f"
  (($(stat -c %s "$f.gz") * 10 < $(stat -c %s "$f") * 9)) || rm "$f.gz"
done
echo "web: built $site ($(du -sh "$site" | cut -f1))"

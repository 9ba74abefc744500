#!/usr/bin/env bash
# The browser test: builds the page, then drives it in Chromium with a touch screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
npm_dir=$HOME/.cache/alphabet/npm-web
for tool in chromium:chromium emcc:emscripten cwebp:webp pyftsubset:fonttools oggenc:vorbis-tools sox:sox ffmpeg:ffmpeg \
    node:nodejs npm:npm; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "browser test: FAILED: ${tool%%:*} is missing (Debian package ${tool#*:};" \
      "tools/setup.sh installs it)" >&2
    exit 1
  fi
done
if [[ ! -d "$npm_dir/node_modules/playwright-core" ]]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --silent --no-audit --no-fund playwright-core@1 >/dev/null)
fi
"$root/tools/web/build.sh"
ALPHABET_NPM="$npm_dir" node "$root/tests/web/browser_test.mjs" "$root/build-web/site" "$root/build-web"

#!/usr/bin/env bash
# The browser test: builds the page, then drives it in Chromium with a touch screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
npm_dir=$HOME/.cache/alphabet/npm-web
if ! command -v chromium >/dev/null || ! command -v emcc >/dev/null || ! command -v cwebp >/dev/null; then
  echo "browser test: installing chromium and emscripten"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium emscripten webp >/dev/null 2>&1 || true
fi
if ! command -v chromium >/dev/null; then
  echo "browser test SKIPPED: chromium cannot be installed on this machine"
  exit 0
fi
if [[ ! -d "$npm_dir/node_modules/playwright-core" ]]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --silent --no-audit --no-fund playwright-core@1 >/dev/null)
fi
"$root/tools/web/build.sh"
ALPHABET_NPM="$npm_dir" node "$root/tests/web/browser_test.mjs" "$root/build-web/site" "$root/build-web"

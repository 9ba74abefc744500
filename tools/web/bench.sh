#!/usr/bin/env bash
# The browser page's figures beside a reference page that draws one picture (see bench.mjs).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
npm_dir=$HOME/.cache/alphabet/npm-web
if [[ ! -d "$npm_dir/node_modules/playwright-core" ]]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --silent --no-audit --no-fund playwright-core@1 >/dev/null)
fi
[[ -f "$root/build-web/site/packs/index.json" && ${BENCH_BUILD:-1} == 0 ]] || "$root/tools/web/build.sh"
ALPHABET_NPM="$npm_dir" node "$root/tools/web/bench.mjs" "$root/build-web/site"

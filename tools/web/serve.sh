#!/usr/bin/env bash
# Serves the built page on this machine only (compressed where the browser accepts it).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${SITE:-$root/build-web/site}
port=${PORT:-8123}
echo "web: open http://127.0.0.1:$port/alphabet.html"
# PACE=1500000 sends everything over one link of that speed (a common 3G link).
exec python3 "$root/tools/web/serve.py" "$site" "$port" ${PACE:+--pace "$PACE"}

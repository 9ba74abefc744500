#!/bin/bash
# Checks the generated content (run tools/content/make_content.sh first): every clip, every
# picture, and every document against the alphabets and the files they name.
# Usage: tests/content/check_assets.sh [CONTENT_DIR]
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/check_assets.py" "$@"

#!/usr/bin/env bash
# Builds the desktop program for installing (prefix /usr, no tests or benchmarks; stripped) and
# makes its Debian package with CPack:
#
#   tools/package.sh [DIR]    # build-package/ by default; prints the package's path
#
# The package holds what `cmake --install DIR` installs: the program, its content and font, the
# desktop entry, icons and metadata. The content must have been made first
# (tools/content/make_content.sh). Environment: ALPHABET_JOBS, as for tools/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
"$root/tools/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr \
  -DALPHABET_TESTS=OFF -DALPHABET_BENCH=OFF -- alphabet
rm -f "$dir"/alphabet_*.deb
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
  cat "$dir/cpack.log" >&2
  echo "package: cpack FAILED in $dir (its messages above)" >&2
  exit 1
fi
ls "$dir"/alphabet_*.deb

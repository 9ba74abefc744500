#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (or DIR); exits non-zero when
# configuring or compiling fails, with the compiler's messages shown.
#
#   tools/build.sh [DIR] [CMAKE_OPTION...] [-- TARGET...]
#
# DIR is configured again whenever the options differ from those it was configured with (kept
# in DIR/alphabet-configure.txt), from a fresh cache, so an option dropped since the last run
# takes its default again. Environment: ALPHABET_JOBS sets the number of build jobs (ninja's
# own choice when unset); CMAKE the configure command (emcmake cmake for the browser build);
# CC and CXX the compilers, which count among the options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
options=()
targets=()
while (($#)); do
  if [[ $1 == -- ]]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
read -r -a configure <<<"${CMAKE:-cmake}"
args=(-S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}")

stamp=$dir/alphabet-configure.txt
wanted=$(printf '%s\n' "${configure[@]}" "${args[@]}" "CC=${CC:-}" "CXX=${CXX:-}")
if [[ ! -f $dir/build.ninja || ! -f $stamp || $(cat "$stamp") != "$wanted" ]]; then
  mkdir -p "$dir"
  # A fresh cache and compiler check; the objects stay, and ninja rebuilds those whose command changed.
  rm -rf "$stamp" "$dir/CMakeCache.txt" "$dir"/CMakeFiles/[0-9]*.*/
  echo "build: configuring $dir"
  "${configure[@]}" "${args[@]}" >"$dir/configure.log" ||
    { echo "build: configuring $dir FAILED (the messages above; $dir/configure.log)" >&2; exit 1; }
  printf '%s\n' "$wanted" >"$stamp"
fi

jobs=()
[[ -n ${ALPHABET_JOBS:-} ]] && jobs=(-j "$ALPHABET_JOBS")
# The filter's own status is dropped inside the braces; pipefail keeps ninja's.
if ! ninja -C "$dir" --quiet "${jobs[@]}" "${targets[@]}" 2>&1 | { grep -v '^ninja: no work to do' || true; }; then
  echo "build: building $dir FAILED (the compiler's messages above)" >&2
  exit 1
fi

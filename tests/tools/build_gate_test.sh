#!/usr/bin/env bash
# Failures that must fail, each with its cause named:
#   broken_source    a source file that does not compile stops tools/build.sh (the build step of
#                    ./test), with the compiler's message; changed options configure again
#   missing_sdl      without SDL2's development files configuring stops and names the packages;
#                    a build without a window (-DALPHABET_WINDOW=OFF) needs none of them
#   missing_content  the tests that play the app's content fail, naming the missing folder
#
#   tests/tools/build_gate_test.sh CASE [TEST_BINARY WINDOW(0|1)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out.txt

fail() {
  echo "FAILED: $1" >&2
  [[ -f $out ]] && sed 's/^/  | /' "$out" >&2
  exit 1
}
# Runs a command that must fail; what it printed is in $out.
must_fail() { if "$@" >"$out" 2>&1; then fail "this succeeded: $*"; fi; }
must_pass() { "$@" >"$out" 2>&1 || fail "this failed: $*"; }
# Whether the output shows the text, wherever a line break or indent falls in it.
must_show() {
  tr -s ' \n' ' ' <"$out" | grep -qF -- "$1" || fail "the output does not show \"$1\""
}
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

broken_source() {
  local src=$tmp/src build=$tmp/build broken=platform/math.h
  # The sources without the content, which building does not read and which other tests link
  # into folders of their own while this runs.
  mkdir "$src"
  tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./.cache --exclude=./content \
    -cf - . | tar -C "$src" -xf -
  [[ -f $src/$broken ]] || fail "$broken is gone: break another header most sources include"
  echo 'int broken_on_purpose = ;' >>"$src/$broken"
  export ALPHABET_JOBS=2

  must_fail "$src/tools/build.sh" "$build" -DALPHABET_BENCH=OFF
  must_show "$broken"
  must_show "error:"
  must_show "build: building $build FAILED"
  [[ $(cached "$build" ALPHABET_BENCH) == OFF ]] || fail "-DALPHABET_BENCH=OFF was not configured"

  # The option dropped: configured again, from a fresh cache, so it is back to its default.
  must_fail "$src/tools/build.sh" "$build"
  must_show "build: configuring $build"
  must_show "error:"
  [[ $(cached "$build" ALPHABET_BENCH) == ON ]] || fail "the dropped option lingers in the cache"
}

missing_sdl() {
  # pkg-config finds every package of this machine but SDL2's, as on one without their -dev
  # packages.
  local dir pc dirs
  mkdir "$tmp/pkgconfig"
  IFS=: read -r -a dirs <<<"$(pkg-config --variable pc_path pkg-config)"
  for dir in "${dirs[@]}"; do
    for pc in "$dir"/*.pc; do
      case $(basename "$pc") in sdl2.pc | SDL2_image.pc | SDL2_mixer.pc) continue ;; esac
      # The first folder that has a package wins, as in pkg-config's own search.
      if [[ -e $pc && ! -e $tmp/pkgconfig/${pc##*/} ]]; then ln -s "$pc" "$tmp/pkgconfig/"; fi
    done
  done
  export PKG_CONFIG_LIBDIR=$tmp/pkgconfig PKG_CONFIG_PATH=
  must_fail "$root/tools/build.sh" "$tmp/window"
  must_show "these Debian packages are missing: libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev"
  must_show "build: configuring $tmp/window FAILED"

  must_pass cmake -S "$root" -B "$tmp/headless" -G Ninja -DALPHABET_WINDOW=OFF
  if grep -q "platform/sdl/" "$tmp/headless/build.ninja"; then
    fail "a build without a window still compiles the window's sources or tests"
  fi
}

missing_content() {
  local binary=$1 window=$2
  # The tests that play the app's content (the window's only where the build has a window).
  local suites=(NavigationRoad BadResources ContentChecker.PassesOnTheRealContent PuzzleOnAppContent
    WordsOnAppContent BalloonsPlay.TenWords)
  ((window)) && suites+=(RealScenes RealMenu WindowSplash)
  local filter
  filter=$(printf '%s*:' "${suites[@]}")
  mkdir -p "$tmp/tracked_only"
  ln -s "$root/content/JSON" "$root/content/Scenes" "$tmp/tracked_only/"
  # The whole folder gone, then a checkout whose pictures and sounds were never generated.
  for content in "$tmp/none:$tmp/none/JSON" "$tmp/tracked_only:$tmp/tracked_only/Pictures"; do
    local dir=${content%%:*} named=${content#*:}
    ALPHABET_TEST_CONTENT=$dir SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      must_fail "$binary" --gtest_filter="$filter" --gtest_output=json:"$tmp/report.json"
    python3 - "$tmp/report.json" "$named" "${suites[@]}" >>"$out" <<'PY' || fail "content $dir"
import json, sys
report, named, suites = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3:]
tests = [(s["name"] + "." + t["name"], t) for s in report["testsuites"] for t in s["testsuite"]]
bad = [p for p in suites if not any(n.startswith(p) for n, _ in tests)]
bad += [n for n, t in tests if t.get("result") != "COMPLETED" or not t.get("failures")
        or named not in t["failures"][0]["failure"]]
for b in bad:
    print("not failed naming " + named + ": " + b)
sys.exit(1 if bad else 0)
PY
    must_fail "$root/tests/content/check_assets.sh" "$dir"
    must_show "FAULT: Pictures: no pictures"
  done
}

case ${1:-} in
  broken_source | missing_sdl) "$1" ;;
  missing_content) missing_content "$2" "$3" ;;
  *) fail "unknown case \"${1:-}\"" ;;
esac
echo "build gate: $1: failed as it must"

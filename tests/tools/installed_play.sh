#!/usr/bin/env bash
# Plays an installed program headless on the content it finds by itself (no --content):
#
#   installed_play.sh PROGRAM OUT    # the trace goes to OUT.trace
#
# Fails unless the visit of installed_play.txt (beside this script) reaches every scene it
# opens, a puzzle picture lands on its letter, and no error is traced.
set -euo pipefail
bin=$1 out=$2
"$bin" --headless --seed 7 --script "$(dirname "$0")/installed_play.txt" --trace "$out.trace" ||
  { tail -5 "$out.trace" >&2; echo "installed_play: $bin exited $?" >&2; exit 1; }
fail() {
  echo "installed_play: $bin: $*" >&2
  exit 1
}
! grep -F '"ev":"error"' "$out.trace" || fail "an error was traced"
for scene in Splash enMainmenu enAlphabet enLetter Puzzle; do
  grep -qF "\"ev\":\"scene\",\"name\":\"$scene\"" "$out.trace" || fail "scene $scene was not reached"
done
grep -qF '"clip":"correct"' "$out.trace" || fail "no puzzle picture was placed"

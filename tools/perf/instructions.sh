#!/usr/bin/env bash
# The instruction-count regression check: the headless tour of tools/perf/tour.txt (fixed seed,
# fixed script, one thread) under valgrind's callgrind, its total instructions (Ir) compared with
# tools/perf/baseline.txt. Fails on a rise of more than 15 %; a fall of more than 15 % passes with
# a reminder to lower the baseline.
#
#   tools/perf/instructions.sh [BUILD_DIR]            check (BUILD_DIR: build/)
#   tools/perf/instructions.sh --update [BUILD_DIR]   measure and write the baseline, on purpose
#
# Counts depend on the compiler and the build type, so the baseline names the build type it was
# taken with and a build of another type is skipped, with a message; so is a machine without
# valgrind. With ALPHABET_NO_SKIP=1 (as ./test sets it) either is a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
update=0
if [[ "${1:-}" == "--update" ]]; then
  update=1
  shift
fi
build=${1:-$root/build}
[[ -d "$build" ]] && build=$(cd "$build" && pwd)
baseline=$root/tools/perf/baseline.txt
limit_percent=15

skip() {
  if [[ ${ALPHABET_NO_SKIP:-} == 1 ]]; then
    echo "instructions: FAILED: $1 (ALPHABET_NO_SKIP=1: no check may be skipped)" >&2
    exit 1
  fi
  echo "instructions: skipped: $1"
  exit 0
}

if ! command -v valgrind >/dev/null; then
  skip "valgrind is missing (Debian package valgrind; tools/setup.sh installs it)"
fi
if [[ ! -x "$build/alphabet" ]]; then
  echo "instructions: no program at $build/alphabet; build first" >&2
  exit 1
fi
for sub in JSON Scenes Pictures Sounds; do
  if [[ ! -d "$root/content/$sub" ]]; then
    echo "instructions: FAILED: the content folder $root/content/$sub is missing" \
      "(tools/content/make_content.sh)" >&2
    exit 1
  fi
done
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
build_type=${build_type:-unknown}

measure() {
  # Relative paths from the repository root: the counts do not depend on where it lies.
  (cd "$root" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$build/alphabet" --headless --content content --device-language Russian --seed 7 \
    --script tools/perf/tour.txt --trace /dev/null 2>&1 >/dev/null) |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

ir=$(measure)
if [[ -z "$ir" ]]; then
  echo "instructions: callgrind gave no count" >&2
  exit 1
fi

if ((update)); then
  cat >"$baseline" <<EOF
# Instructions (callgrind Ir) of the headless tour; written by tools/perf/instructions.sh --update
build_type $build_type
ir $ir
EOF
  echo "instructions: baseline written: $ir Ir ($build_type build)"
  exit 0
fi

if [[ ! -f "$baseline" ]]; then
  echo "instructions: no baseline; write one with tools/perf/instructions.sh --update" >&2
  exit 1
fi
base_type=$(sed -n 's/^build_type //p' "$baseline")
base_ir=$(sed -n 's/^ir //p' "$baseline")
if [[ "$base_type" != "$build_type" ]]; then
  skip "the baseline is of a $base_type build, $build is $build_type"
fi
change=$(( (ir - base_ir) * 1000 / base_ir ))  # tenths of a percent
shown=$(awk -v a="$ir" -v b="$base_ir" 'BEGIN { printf "%+.1f %%", (a - b) * 100 / b }')
echo "instructions: $ir Ir, baseline $base_ir Ir ($shown)"
if ((change > limit_percent * 10)); then
  echo "instructions: FAILED: more than $limit_percent % over the baseline." \
    "Find the cause (callgrind_annotate), or if the rise is meant, update the baseline:" \
    "tools/perf/instructions.sh --update" >&2
  exit 1
fi
if ((change < -limit_percent * 10)); then
  echo "instructions: more than $limit_percent % under the baseline: lower it with" \
    "tools/perf/instructions.sh --update"
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time (about
# a minute in all; FUZZ_SECONDS sets the total) over its kept corpus, tests/fuzz/corpus/<target>/:
# the seeds and every crash found so far, each run again first. A crash, a hang (10 s on one
# input) or a leak fails the run; the input that caused it is left in build-fuzz/crashes/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-fuzz
total=${FUZZ_SECONDS:-60}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (Debian package clang)" >&2
  exit 1
fi

# Shares of the time: a whole scene takes far longer per input than a JSON text.
declare -A weight=([json_fuzz]=1 [scene_file_fuzz]=1 [scene_document_fuzz]=3)
targets=()
sum=0
for src in "$root"/tests/fuzz/*_fuzz.cpp; do
  t=$(basename "$src" .cpp)
  targets+=("$t")
  sum=$((sum + ${weight[$t]:-1}))
done

CC=clang CXX=clang++ "$root/tools/build.sh" "$dir" -DALPHABET_FUZZ=ON -DALPHABET_TESTS=OFF \
  -DALPHABET_BENCH=OFF -- "${targets[@]}"

mkdir -p "$dir/crashes"
failed=0
for t in "${targets[@]}"; do
  seconds=$((total * ${weight[$t]:-1} / sum))
  ((seconds > 0)) || seconds=1
  work=$dir/corpus/$t  # grows from run to run; the kept corpus is only read
  kept=$root/tests/fuzz/corpus/$t
  mkdir -p "$work" "$kept"
  log=$dir/$t.log
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$dir/crashes/$t-")
  [[ -f $root/tests/fuzz/$t.dict ]] && options+=(-dict="$root/tests/fuzz/$t.dict")
  if (cd "$dir" && "./$t" "$work" "$kept" "${options[@]}") >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, no crash, hang or leak"
  else
    failed=1
    echo "fuzz: $t FAILED; the input is in $dir/crashes/ (once fixed, keep it in $kept/):" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
done
exit "$failed"

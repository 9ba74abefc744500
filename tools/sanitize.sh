#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and
# runs it with ctest; any sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-asan
"$root/tools/build.sh" "$dir" -DALPHABET_SANITIZE=ON -DALPHABET_BENCH=OFF
cd "$dir"

asan=abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest=("$root/tools/ctest.sh" "$dir" --timeout 900)

# The tests that open a window run without the leak check: the graphics driver keeps what it
# allocates for a window in libraries it unloads before the check, so those reports carry no
# stack to tell them from ours (full stacks would slow the run and can deadlock in the driver's
# threads). Every other test runs with it, over the same engine, scenes and backend code.
window_files=(platform/sdl/screen_test.cpp platform/sdl/screenshot_test.cpp platform/sdl/text_test.cpp
              platform/sdl/real_input_test.cpp platform/sdl/texture_cache_test.cpp
              app/run_window_sdl_test.cpp)
./alphabet_tests --gtest_list_tests --gtest_output=json:"$dir/tests.json" >/dev/null
window_suites=$(python3 - "$dir/tests.json" "$root/tests/" "${window_files[@]}" <<'PY'
import json, sys
listing, folder, files = json.load(open(sys.argv[1])), sys.argv[2], {sys.argv[2] + f for f in sys.argv[3:]}
print("|".join(sorted({s["name"] for s in listing["testsuites"] for t in s["testsuite"] if t["file"] in files})))
PY
)
if [[ -z $window_suites ]]; then
  ASAN_OPTIONS=$asan:detect_leaks=1 "${ctest[@]}"
  exit
fi
status=0
ASAN_OPTIONS=$asan:detect_leaks=1 "${ctest[@]}" -E "^($window_suites)\\." || status=1
ASAN_OPTIONS=$asan:detect_leaks=0 "${ctest[@]}" -R "^($window_suites)\\." || status=1
exit "$status"

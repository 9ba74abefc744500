#!/usr/bin/env bash
# Runs the tests of a build folder with ctest; a test that did not run (skipped or disabled)
# fails the run like a test that failed, and so does a folder without tests.
#
#   tools/ctest.sh BUILD_DIR [CTEST_ARG...]    (ALPHABET_JOBS: parallel tests; default: all cores)
set -euo pipefail
dir=$1
shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
(cd "$dir" && ctest --output-on-failure --no-tests=error -j "${ALPHABET_JOBS:-$(nproc)}" \
  --output-junit "$report" "$@") || status=1
not_run=$(python3 - "$report" <<'PY'
import sys
import xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") in ("notrun", "disabled") and case.find("failure") is None:
        print(case.get("name"))
PY
)
if [[ -n $not_run ]]; then
  echo "tests: FAILED: these tests did not run (a skip is a failure here; docs/running.md lists" \
    "what a machine may skip outside ./test):" >&2
  sed 's/^/  /' <<<"$not_run" >&2
  status=1
fi
exit "$status"

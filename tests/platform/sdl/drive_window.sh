#!/usr/bin/env bash
# Drives the app in a window with real X input events, on a virtual X server of its own.
# Usage: drive_window.sh TRACE ACTION PATTERN APP [APP OPTIONS...]
# Starts Xvfb (1280x720) on a display number it picks itself, so runs side by side never clash;
# starts the app there with a trace, waits for its first scene, does the xdotool ACTION on its
# window (%W stands for the window id), waits up to 10 s for PATTERN in the trace, then asks the
# app to quit. Exit status 0 when the pattern appeared.
set -uo pipefail
trace=$1 action=$2 pattern=$3
shift 3

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
  [[ -s "$displayfile" ]] && break
  sleep 0.05
done
[[ -s "$displayfile" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"

"$@" --trace "$trace" --log &
app=$!

wait_for() {
  for _ in $(seq 100); do
    grep -q -- "$1" "$trace" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

status=1
if wait_for '"ev":"scene"'; then
  win=$(timeout 10 xdotool search --sync --name '^Alphabet$' | head -n1)
  if [[ -n "$win" ]]; then
    # shellcheck disable=SC2086  # the action is a list of xdotool words
    xdotool ${action//%W/$win} && wait_for "$pattern" && status=0
  fi
fi
kill -TERM "$app" 2>/dev/null
wait "$app"
exit "$status"

#!/usr/bin/env bash
# Puts the app's window through what window managers do to windows, on a virtual X server of its
# own with openbox: CYCLES rounds of minimise and restore and of unmap and map, as fast as
# xdotool sends them, with the window manager restarted now and then. Then it clicks the
# fixture's red button and takes a picture of the window.
# Usage: window_storm.sh TRACE SHOT CYCLES APP [APP OPTIONS...]
# Exit status 0 when the app lived through it, answered the click and drew more than one colour.
set -uo pipefail
trace=$1 shot=$2 cycles=$3
shift 3

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
wms=()
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  ((${#wms[@]})) && kill "${wms[@]}" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [[ -s "$displayfile" ]] && break
  sleep 0.05
done
[[ -s "$displayfile" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"

openbox >/dev/null 2>&1 &
wms+=($!)
# The window manager is up when it names its check window on the root.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@" --trace "$trace" --log &
app=$!

# wait_for PATTERN SECONDS
wait_for() {
  for _ in $(seq $(($2 * 10))); do
    grep -q -- "$1" "$trace" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

alive() {
  kill -0 "$app" 2>/dev/null || { echo "the app ended during the storm (round $1)" >&2; exit 1; }
}

wait_for '"ev":"scene"' 30 || { echo "the app did not show its first scene" >&2; exit 1; }
win=$(timeout 10 xdotool search --sync --name '^Alphabet$' | head -n1)
[[ -n "$win" ]] || { echo "no window named Alphabet" >&2; exit 1; }

for ((i = 1; i <= cycles; i++)); do
  xdotool windowminimize "$win" 2>/dev/null
  xdotool windowactivate "$win" 2>/dev/null
  xdotool windowunmap "$win" 2>/dev/null
  xdotool windowmap "$win" 2>/dev/null
  if ((i % (cycles / 3 + 1) == 0)); then
    openbox --replace >/dev/null 2>&1 &  # a window-manager restart
    wms+=($!)
  fi
  alive "$i"
done
# Let it settle: mapped, raised, focused, under a window manager that is up.
xdotool windowmap --sync "$win" 2>/dev/null
xdotool windowactivate --sync "$win" 2>/dev/null
sleep 0.5
alive "$cycles"
xdotool mousemove --window "$win" 240 160 click 1
wait_for "onRedClick" 10 || { echo "the app no longer answers a click" >&2; exit 1; }
import -window "$win" "$shot" 2>/dev/null || { echo "cannot take a picture of the window" >&2; exit 1; }
colours=$(convert "$shot" -format %k info:)
((colours > 1)) || { echo "the window shows one colour only" >&2; exit 1; }
kill -TERM "$app"
wait "$app"
status=$?
app=""
exit "$status"

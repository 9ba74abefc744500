#!/usr/bin/env bash
# The whole-process performance figures, each beside its target, as a Markdown table:
#   - start-up to the first drawn frame in a window under a virtual X server, side by side with
#     a bare SDL2 program that opens the same window and sound device and shows one frame of the
#     splash's painting (tools/perf/floor.cpp);
#   - headless start-up to the end of the first frame;
#   - the headless runner's speed against real time (ten minutes of the balloon game; the tour);
#   - peak memory of a tour of every scene in a window (hidden, under the same X server) with
#     real textures, side by side with the bare SDL2 program's;
#   - processor use and wake-ups a second of each thread while a still scene shows in the
#     window, over 10 s; with BENCH_WEB=1, the browser page's processor use with nothing moving;
#   - in a window under the X server (build/alphabet_bench): the worst frame of every scene
#     change of the tour and of each game's minute of busy play, as main-thread processor time
#     and wall time; bytes of pixels uploaded and pictures decoded over the tour.
#
#   tools/perf/run.sh [--bench] [BUILD_DIR]    (BUILD_DIR: build/; --bench also runs the
#                                              benchmarks of bench/ into BUILD_DIR/perf/)
#
# Needs Xvfb, a C++ compiler and the SDL2 development packages (tools/setup.sh installs them).
# Figures are of this machine at this moment: run it on a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=0
if [[ "${1:-}" == "--bench" ]]; then
  bench=1
  shift
fi
build=${1:-$root/build}
[[ -d "$build" ]] && build=$(cd "$build" && pwd)
app=$build/alphabet
content=$root/content
out=$build/perf
runs=9
mkdir -p "$out"
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

[[ -x "$app" ]] || { echo "perf: no program at $app; build first" >&2; exit 1; }
[[ -d "$content/Pictures" ]] || { echo "perf: content/Pictures is missing (tools/content/make_content.sh)" >&2; exit 1; }

sdl_flags=$(pkg-config --cflags --libs sdl2 SDL2_image SDL2_mixer)
# shellcheck disable=SC2086
c++ -std=c++20 -O2 -Wall -Wextra "$root/tools/perf/floor.cpp" -o "$out/floor" $sdl_flags
c++ -std=c++20 -O2 -Wall -Wextra -shared -fPIC "$root/tools/perf/first_present.cpp" \
  -o "$out/first_present.so" -ldl

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ---- A virtual X server of the app's window size ----
display=""
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "perf: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
export DISPLAY=$display

# Milliseconds from exec to the first SDL_RenderPresent of a command.
first_present_ms() {
  rm -f "$tmp/present"
  local t0=${EPOCHREALTIME/./}  # microseconds, without a process of its own
  FIRST_PRESENT_FILE=$tmp/present LD_PRELOAD=$out/first_present.so "$@" >/dev/null 2>&1 || true
  [[ -f "$tmp/present" ]] || { echo "perf: $1 showed no frame" >&2; exit 1; }
  echo $(( ($(cat "$tmp/present") / 1000 - t0) / 1000 ))
}

window_app=("$app" --content "$content" --settings "$tmp/settings.json" --device-language English)
# The settings of a returning child: written once, before anything is timed.
first_present_ms "${window_app[@]}" >/dev/null
floor=("$out/floor" "$content/Pictures/UI/bg_splash.png")
first_present_ms "${floor[@]}" >/dev/null
: >"$tmp/floor.ms"
: >"$tmp/app.ms"
for _ in $(seq $runs); do
  first_present_ms "${floor[@]}" >>"$tmp/floor.ms"
  first_present_ms "${window_app[@]}" >>"$tmp/app.ms"
done
floor_ms=$(median <"$tmp/floor.ms")
app_ms=$(median <"$tmp/app.ms")
start_ratio=$(awk -v a="$app_ms" -v f="$floor_ms" 'BEGIN { printf "%.2f", a / f }')

# ---- Headless ----
printf 'frames 1\n' >"$tmp/one.txt"
headless=("$app" --headless --content "$content" --seed 7)
: >"$tmp/headless.ms"
for _ in $(seq $runs); do
  t0=${EPOCHREALTIME/./}
  "${headless[@]}" --script "$tmp/one.txt" --trace /dev/null
  t1=${EPOCHREALTIME/./}
  awk -v us=$((t1 - t0)) 'BEGIN { printf "%.1f\n", us / 1000 }' >>"$tmp/headless.ms"
done
headless_ms=$(median <"$tmp/headless.ms")

# Virtual seconds per wall second of a script, the best of three runs.
speed() {
  local script=$1 virtual=$2 t0 t1 best=0
  for _ in 1 2 3; do
    t0=${EPOCHREALTIME/./}
    "${headless[@]}" --device-language Russian --script "$script" --trace /dev/null
    t1=${EPOCHREALTIME/./}
    ((best == 0 || t1 - t0 < best)) && best=$((t1 - t0))
  done
  awk -v v="$virtual" -v us="$best" 'BEGIN { printf "%.0f", v / (us / 1e6) }'
}
printf 'wait 2.5\ntap item4\nwait 600\n' >"$tmp/balloons.txt"
balloons_speed=$(speed "$tmp/balloons.txt" 602.6)
tour_virtual=$("${headless[@]}" --device-language Russian --script "$root/tools/perf/tour.txt" --trace - |
  tail -1 | sed -n 's/.*"t":\([0-9.]*\).*/\1/p')
tour_speed=$(speed "$root/tools/perf/tour.txt" "$tour_virtual")

# ---- Peak memory of the tour, pictures decoded into textures as the window does ----
cp "$root/tools/perf/tour.txt" "$tmp/tour_textures.txt"
printf 'screenshot %s\n' "$tmp/tour.png" >>"$tmp/tour_textures.txt"
peak_kb() { SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
peak_kb=$(peak_kb "${headless[@]}" --device-language Russian --script "$tmp/tour_textures.txt" \
  --trace /dev/null)
floor_kb=$(peak_kb "${floor[@]}")
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }')
floor_mb=$(awk -v k="$floor_kb" 'BEGIN { printf "%.0f", k / 1024 }')
peak_ratio=$(awk -v a="$peak_kb" -v f="$floor_kb" 'BEGIN { printf "%.2f", a / f }')

# ---- A still scene in the window: processor use and wake-ups a second of each thread ----
# Counted from /proc over 10 s, after the scene has settled (the letter page's narration ends).
# SDL's dummy sound driver stands in for a sound device (this machine has none): it wakes its
# thread as a device's does while it is open.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
thread_switches() { # TID NAME SWITCHES, one line a thread
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(tr ' ' _ <"$t/comm") $(awk '/ctxt_switches/ { s += $2 } END { print s }' "$t/status")"
  done | sort
}
still_scene() { # SCENE SETTLE_SECONDS: "CPU% WAKEUPS_TOTAL PER_THREAD"
  SDL_AUDIODRIVER=dummy "${window_app[@]}" --scene "$1" >/dev/null 2>&1 &
  local pid=$! hz a b
  hz=$(getconf CLK_TCK)
  sleep "$2"
  a=$(cpu_ticks "$pid")
  thread_switches "$pid" >"$tmp/switches.a"
  sleep 10
  b=$(cpu_ticks "$pid")
  thread_switches "$pid" >"$tmp/switches.b"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  join "$tmp/switches.a" "$tmp/switches.b" | awk -v t=$((b - a)) -v hz="$hz" -v main="$pid" '
    { d = ($5 - $3) / 10; total += d
      if ($1 == main) threads = threads sprintf("main %.1f", d)
      else if (d >= 0.1) rest = rest sprintf(", %s %.1f", $2, d) }
    END { printf "%.1f %.1f %s%s\n", t / hz / 10 * 100, total, threads, rest == "" ? ", the others 0" : rest }'
}
read -r idle_menu wake_menu wake_menu_threads < <(still_scene enMainmenu 5)
read -r idle_board _ _ < <(still_scene enAlphabet 5)
read -r idle_letter wake_letter wake_letter_threads < <(still_scene enLetter 10)

# ---- The browser page's processor use with nothing moving (tools/web/bench.sh) ----
web_idle="not measured here (BENCH_WEB=1 runs tools/web/bench.sh)"
web_verdict=""
if [[ "${BENCH_WEB:-0}" == 1 ]]; then
  "$root/tools/web/bench.sh" >"$tmp/web.txt" 2>&1 || { cat "$tmp/web.txt" >&2; exit 1; }
  web_idle=$(sed -n 's/^idle processor: //p' "$tmp/web.txt")
  web_verdict=$(verdict "${web_idle%% *}" 2 "<")  # the page's own process, the renderer
fi

# ---- Frames in a window: every scene change of the tour, each game at its busiest ----
[[ -x "$build/alphabet_bench" ]] || { echo "perf: no $build/alphabet_bench" >&2; exit 1; }
SDL_VIDEODRIVER=x11 "$build/alphabet_bench" --benchmark_filter='GameBusy|TourWorstFrame' \
  --benchmark_out="$out/frames.json" --benchmark_out_format=json \
  >"$tmp/frames.txt"
counter() { # benchmark counter
  python3 -c 'import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith(sys.argv[2]): print(round(b[sys.argv[3]], 1)); break' "$out/frames.json" "$1" "$2"
}

verdict() { awk -v v="$1" -v lim="$2" -v dir="$3" 'BEGIN { ok = dir == "<" ? v <= lim : v >= lim; print ok ? "met" : "NOT met" }'; }
{
  echo "| measure | how | target | figure | |"
  echo "|---|---|---|---|---|"
  echo "| start-up to the first drawn frame, window under Xvfb (median of $runs) | \`LD_PRELOAD=first_present.so alphabet\` beside \`floor bg_splash.png\`, exec to the first \`SDL_RenderPresent\` | within 1.15x of the bare SDL2 floor | $app_ms ms vs floor $floor_ms ms: ${start_ratio}x | $(verdict "$start_ratio" 1.15 "<") |"
  echo "| headless start-up to the end of the first frame (median of $runs) | \`alphabet --headless --script\` (frames 1) | | $headless_ms ms | |"
  echo "| headless speed, ten minutes of the balloon game | \`alphabet --headless\` (wait 600 in Balloons), best of 3 | at least 500x real time | ${balloons_speed}x | $(verdict "$balloons_speed" 500 ">") |"
  echo "| headless speed, the tour of every scene (${tour_virtual} s, start-up included) | \`alphabet --headless --script tools/perf/tour.txt\`, best of 3 | at least 500x real time | ${tour_speed}x | $(verdict "$tour_speed" 500 ">") |"
  echo "| peak memory, the tour of every scene in a window with real textures | \`/usr/bin/time -f %M alphabet --headless\` (tour.txt, then a screenshot) beside \`floor\` | within 1.25x of the bare SDL2 floor | $peak_mb MB vs floor $floor_mb MB: ${peak_ratio}x | $(verdict "$peak_ratio" 1.25 "<") |"
  echo "| processor use, main menu shown for 10 s | \`alphabet --scene enMainmenu\`, /proc/PID/stat | under 5 % of a core | $idle_menu % | $(verdict "$idle_menu" 5 "<") |"
  echo "| processor use, alphabet board shown for 10 s | \`alphabet --scene enAlphabet\`, /proc/PID/stat | under 5 % of a core | $idle_board % | $(verdict "$idle_board" 5 "<") |"
  echo "| processor use, letter page after its narration, 10 s | \`alphabet --scene enLetter\`, after 10 s, /proc/PID/stat | under 5 % of a core | $idle_letter % | $(verdict "$idle_letter" 5 "<") |"
  echo "| wake-ups a second, main menu still for 10 s (per thread, /proc) | \`alphabet --scene enMainmenu\`, context switches of /proc/PID/task/*/status | at most 5 | $wake_menu ($wake_menu_threads) | $(verdict "$wake_menu" 5 "<") |"
  echo "| wake-ups a second, letter page after its narration, 10 s (per thread) | \`alphabet --scene enLetter\`, /proc/PID/task/*/status | at most 5 | $wake_letter ($wake_letter_threads) | $(verdict "$wake_letter" 5 "<") |"
  echo "| browser page's processor use with nothing moving (tools/web/bench.sh) | \`tools/web/bench.sh\`: /proc of Chromium's processes, still main menu | at most 2 % of a core | $web_idle | $web_verdict |"
  sed -n 's/^scene change \(.*\): worst frame \([0-9.]*\) ms busy, \([0-9.]*\) ms wall.*/\1 \2 \3/p' "$tmp/frames.txt" |
    while read -r from _ to busy wall; do
      echo "| worst frame, scene change $from -> $to (main thread / wall) | \`alphabet_bench --benchmark_filter=TourWorstFrame\` (BENCH_SLOW=1 names each slow frame) | at most 8 ms of main-thread processor | $busy / $wall ms | $(verdict "$busy" 8 "<") |"
    done
  for game in Balloons Puzzle Words; do
    busy=$(counter "BM_GameBusy/$game" frame_busy_max_ms)
    wall=$(counter "BM_GameBusy/$game" frame_max_ms)
    echo "| worst frame, a minute of busy play in $game (main thread / wall) | \`alphabet_bench --benchmark_filter=GameBusy\` | at most 8 ms of main-thread processor | $busy / $wall ms | $(verdict "$busy" 8 "<") |"
  done
  decoded=$(counter BM_TourWorstFrame pictures_decoded)
  distinct=$(counter BM_TourWorstFrame pictures_distinct)
  echo "| pictures decoded over the tour (on the main thread) | \`alphabet_bench --benchmark_filter=TourWorstFrame\` | each once | $decoded decodes of $distinct pictures ($(counter BM_TourWorstFrame decoded_on_main)) | $(verdict "$distinct" "$decoded" ">") |"
  echo "| pixels uploaded over the tour | \`alphabet_bench --benchmark_filter=TourWorstFrame\` | | $(counter BM_TourWorstFrame MB_uploaded) MB | |"
} | tee "$out/report.md"

if ((bench)); then
  [[ -x "$build/alphabet_bench" ]] || { echo "perf: no $build/alphabet_bench" >&2; exit 1; }
  "$build/alphabet_bench" --benchmark_filter='SceneBuild|GameBusy|Tour|JsonVsRapidjson' \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json | tee "$out/bench.txt"
fi

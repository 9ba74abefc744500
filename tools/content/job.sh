#!/bin/bash
# Makes one output file of a content build. The argument is one line of a job list written
# by plan.py: tab-separated fields, the first naming the kind of job.
set -Eeuo pipefail

# English: festival's US HTS voice, a little slower than its default (-r below 1) and scaled
# down so that it never clips. Russian: espeak-ng, whose dictionary stresses words right.
EN_VOICE=(text2wave -eval "(voice_cmu_us_slt_arctic_hts)"
  -eval "(set! hts_engine_params (append hts_engine_params '((\"-r\" 0.85))))" -scale 0.5)
RU_VOICE=(espeak-ng -v ru+f3 -s 130 -z)
RATE=22050

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "[content] FAILED: $*" >&2
  exit 1
}

# Peak-normalise first (so that the silence threshold is relative to the voice), trim leading
# and trailing silence (at -60 dB: a closing "f" or "s" is quiet), soften the cut ends (a
# fade-in on the reversed sound is the fade-out), leave a breath at both ends.
trim() {
  sox "$1" -b 16 -c 1 "$2" rate "$RATE" norm -1 \
    silence 1 0.02 0.1% fade q 0.005 reverse silence 1 0.02 0.1% fade q 0.02 reverse \
    norm -1 pad 0.04 0.06
}

peak() {
  sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ { a = $3 } /^Minimum amplitude/ { b = -$3 }
    END { print (a > b ? a : b) }'
}

# Integrated loudness (EBU R128, LUFS) of a clip, measured by ffmpeg's ebur128 filter (the
# measure of its loudnorm filter, without loudnorm's costly resampling) on the clip played ten
# times over: the measure's 400 ms blocks would not fit a short word once.
# tests/content/teach.py measures the same way.
loudness() {
  sox -V1 "$1" -t wav - repeat 9 |
    ffmpeg -hide_banner -nostats -i - -af ebur128 -f null - 2>&1 |
    awk '/Integrated loudness:/ { found = 1 } found && $1 == "I:" { print $2; exit }'
}

# Level to a loudness target with a plain gain. Where that gain would push the peaks above
# -1 dBFS, a look-ahead limiter holds them there; the loudness it takes away is measured and
# given back in a second pass.
level() { # in out target
  local gain
  cp "$1" "$work/lvl0.wav"
  for pass in 1 2; do
    gain=$(awk -v t="$3" -v l="$(loudness "$work/lvl0.wav")" 'BEGIN { printf "%.3f", t - l }')
    ffmpeg -hide_banner -loglevel error -y -i "$work/lvl0.wav" \
      -af "volume=${gain}dB,alimiter=limit=0.89:attack=2:release=40:level=disabled:latency=1" \
      -c:a pcm_s16le "$work/lvl$pass.wav"
    cp "$work/lvl$pass.wav" "$work/lvl0.wav"
  done
  cp "$work/lvl0.wav" "$2"
}

# Vorbis can overshoot the peak of its input; lower the level a little at a time until the
# decoded clip stays clearly below full scale.
encode() {
  local gain=0
  while :; do
    sox "$1" -b 16 "$work/enc.wav" gain "$gain"
    oggenc -Q -q 4 "$work/enc.wav" -o "$2"
    awk -v p="$(peak "$2")" 'BEGIN { exit !(p < 0.97) }' && return 0
    awk -v g="$gain" 'BEGIN { exit !(g > -2) }' || fail "clip stays too loud after encoding: $2"
    gain=$(awk -v g="$gain" 'BEGIN { print g - 0.25 }')
  done
}

# Pictures are 8-bit RGBA (PNG32); a picture without a single see-through pixel (a
# background) is stored without its alpha channel (PNG24), which the app draws without blending.
store_png() { # raw out
  local opaque
  opaque=$(identify -format '%[opaque]' "$1")
  if [ "${opaque,,}" = true ]; then
    convert "$1" -alpha off "PNG24:$2"
  else
    convert "$1" "PNG32:$2"
  fi
}

render_svg() { # src out w h
  rsvg-convert -w "$3" -h "$4" "$1" -o "$work/raw.png"
  store_png "$work/raw.png" "$2"
}

render_fit() { # src out box_w box_h w h [zoom]: render at zoom, trim, shrink into the box,
  # centre on a w x h ground
  rsvg-convert -z "${7:-1}" "$1" -o "$work/raw.png"
  convert "$work/raw.png" -trim +repage -resize "$3x$4>" -background none -gravity center \
    -extent "$5x$6" "$work/fit.png"
  store_png "$work/fit.png" "$2"
}

render_edge() { # src out colour width: the letter's silhouette edge, `width` px inward, in one colour
  convert "$1" -alpha extract "$work/alpha.png"
  convert "$work/alpha.png" -morphology Erode "Disk:$4" "$work/inner.png"
  convert "$work/alpha.png" "$work/inner.png" -compose minus_src -composite "$work/edge.png"
  convert "$work/alpha.png" -fill "$3" -colorize 100 "$work/edge.png" -alpha off \
    -compose copy_opacity -composite "PNG32:$2"
}

render_emoji() { # src out size: the artwork with a small margin, centred on a square
  local inner=$(($3 * 94 / 100))
  rsvg-convert -w "$inner" -h "$inner" -a "$1" -o "$work/raw.png"
  convert "$work/raw.png" -background none -gravity center -extent "$3x$3" "$work/square.png"
  store_png "$work/square.png" "$2"
}

# A sticker still to earn: its shape in pale grey with a darker rim, the artwork's own margin.
render_outline() { # src out size
  local inner=$(($3 * 94 / 100))
  rsvg-convert -w "$inner" -h "$inner" -a "$1" -o "$work/raw.png"
  convert "$work/raw.png" -background none -gravity center -extent "$3x$3" \
    -alpha extract -threshold 40% "$work/mask.png"
  convert "$work/mask.png" -morphology Erode Disk:4 "$work/inner.png"
  convert -size "$3x$3" xc:'#9aa4b0' "$work/mask.png" -alpha off -compose CopyOpacity -composite "$work/rim.png"
  convert -size "$3x$3" xc:'#e6e9ee' "$work/inner.png" -alpha off -compose CopyOpacity -composite "$work/fill.png"
  convert "$work/rim.png" "$work/fill.png" -compose Over -composite "PNG32:$2"
}

voice() { # lang textfile out loudness
  case "$1" in
  en) "${EN_VOICE[@]}" -o "$work/raw.wav" "$2" >/dev/null 2>&1 ;;
  ru) "${RU_VOICE[@]}" -w "$work/raw.wav" -f "$2" ;;
  *) fail "no voice for language $1" ;;
  esac
  trim "$work/raw.wav" "$work/trimmed.wav"
  level "$work/trimmed.wav" "$work/clip.wav" "$4"
  encode "$work/clip.wav" "$3"
}

# An English letter sound: the US voice says a made-up word whose pronunciation is the phones
# given (festival's phone set), so the sound comes in the same voice as the names and words.
phones() { # phones out loudness
  printf 'lettersound\n' >"$work/say.txt"
  "${EN_VOICE[@]}" -eval "(lex.add.entry '(\"lettersound\" nil (((${1}) 1))))" \
    -o "$work/raw.wav" "$work/say.txt" >/dev/null 2>&1
  trim "$work/raw.wav" "$work/trimmed.wav"
  level "$work/trimmed.wav" "$work/clip.wav" "$3"
  encode "$work/clip.wav" "$2"
}

# A letter for writing words with: the whole height of the font's line is kept (so letters set
# side by side share a baseline) and only the sides are trimmed to the ink, with a margin.
render_glyph() { # src out margin
  rsvg-convert "$1" -o "$work/raw.png"
  local box x w h
  box=$(convert "$work/raw.png" -format '%@' info:)
  h=$(identify -format '%h' "$work/raw.png")
  w=${box%%x*}
  x=${box#*+}
  x=${x%%+*}
  convert "$work/raw.png" -crop "$((w + 2 * $3))x$h+$((x - $3))+0" +repage -background none \
    -gravity center -extent "$((w + 2 * $3))x$h" "PNG32:$2"
}

synth() { # out channels seconds synth-and-effects...
  local out=$1 channels=$2 seconds=$3
  shift 3
  # The channel count belongs to the null input: a chord needs one channel per tone, and the
  # output keeps whatever the effects leave (remix - makes it mono).
  sox -r "$RATE" -c "$channels" -n -b 16 "$out" synth "$seconds" "$@"
}

# Notes one after another, each with its own soft attack and a long ring, mixed together:
# chime OUT SECONDS STEP FREQ... (note k starts at k * STEP seconds).
chime() {
  local out=$1 seconds=$2 step=$3 k=0 notes=()
  shift 3
  for f in "$@"; do
    synth "$work/note$k.wav" 1 "$seconds" sine "$f" fade q 0.006 "$seconds" "$seconds" \
      pad "$(awk -v k=$k -v s="$step" 'BEGIN { print k * s }')" 0
    notes+=("$work/note$k.wav")
    k=$((k + 1))
  done
  if [ ${#notes[@]} -eq 1 ]; then cp "${notes[0]}" "$out"; else sox -m "${notes[@]}" "$out"; fi
}

effect() { # name out loudness
  local raw="$work/raw.wav"
  case "$1" in
  crystal) # five high notes rising one after another, shimmering, with a soft echo; short
    # enough for the praise and the word that follow it in the words game's pause
    chime "$work/notes.wav" 0.62 0.07 2093 2637 3136 3951 4186
    sox "$work/notes.wav" "$raw" tremolo 9 35 echo 0.8 0.6 90 0.3 ;;
  correct) # two bright notes, a fifth apart, ringing out
    chime "$raw" 0.4 0.07 1318.5 1975.5 ;;
  wrong) # a soft low hum that wobbles and falls
    synth "$raw" 1 0.38 triangle 220-170 gain -8 lowpass 700 tremolo 16 50 fade h 0.03 0.38 0.16 ;;
  ballhlop) # a quick falling pop with a puff of noise
    synth "$work/tone.wav" 1 0.15 sine 750-120 fade q 0.002 0.15 0.11
    synth "$work/puff.wav" 1 0.05 pinknoise gain -6 highpass 900 fade q 0.001 0.05 0.045
    sox -m "$work/tone.wav" "$work/puff.wav" "$raw" gain -1 ;;
  fanfare) # a round finished: a quick rising run and a bright chord that rings out
    chime "$work/run.wav" 0.35 0.07 1046.5 1318.5 1568 2093
    chime "$work/chord.wav" 0.9 0 1046.5 1318.5 1568 2093
    sox "$work/run.wav" "$work/chord.wav" "$raw" tremolo 6 20 ;;
  trace_off) # tracing: the finger left the stroke; a soft low "boop" that sinks, never a buzz
    synth "$raw" 1 0.22 sine 440-300 fade q 0.015 0.22 0.15 lowpass 1200 ;;
  *) fail "unknown effect $1" ;;
  esac
  sox "$raw" -e signed-integer -b 16 -c 1 "$work/norm.wav" norm -1
  level "$work/norm.wav" "$work/clip.wav" "$3"
  encode "$work/clip.wav" "$2"
}

run() {
  local kind fields
  IFS=$'\t' read -r -a fields <<<"$1"
  kind=${fields[0]}
  case "$kind" in
  svg) render_svg "${fields[@]:1}" ;;
  fit) render_fit "${fields[@]:1}" ;;
  edge) render_edge "${fields[@]:1}" ;;
  emoji) render_emoji "${fields[@]:1}" ;;
  outline) render_outline "${fields[@]:1}" ;;
  voice) voice "${fields[@]:1}" ;;
  phones) phones "${fields[@]:1}" ;;
  glyph) render_glyph "${fields[@]:1}" ;;
  effect) effect "${fields[@]:1}" ;;
  font) cp "${fields[1]}" "${fields[2]}" ;;
  *) fail "unknown job kind: $kind" ;;
  esac
}

[ $# -eq 1 ] || fail "usage: job.sh JOB-LINE"
job_line=$1
trap 'echo "[content] FAILED: $job_line" >&2' ERR
run "$job_line"

#!/bin/bash
# Makes one output file of a content build. The argument is one line of a job list written
# by plan.py: tab-separated fields, the first naming the kind of job.
set -Eeuo pipefail

# English: festival's US HTS voice, a little slower than its default (-r below 1) and scaled
# down so that it never clips. Russian: festival's voice made from a Russian speaker's
# recordings, given texts with the stress marked before each stressed vowel; or espeak-ng, the
# recipe's other choice (ALPHABET_RU_VOICE=espeak), whose dictionary stresses most words right.
EN_SETUP=(-eval "(voice_cmu_us_slt_arctic_hts)"
  -eval "(set! hts_engine_params (append hts_engine_params '((\"-r\" 0.85))))")
EN_VOICE=(text2wave "${EN_SETUP[@]}" -scale 0.5)
RU_SETUP="(voice_msu_ru_nsh_clunits)"
RU_VOICE=(text2wave -eval "$RU_SETUP")
RU_ESPEAK=(espeak-ng -v ru+f3 -s 130 -z)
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
# tools/content/clip_loudness.py measures the same way, for the content test and the browser packs.
loudness() {
  sox -V1 "$1" -t wav - repeat 9 |
    ffmpeg -hide_banner -nostats -i - -af ebur128 -f null - 2>&1 |
    awk '/Integrated loudness:/ { found = 1 } found && $1 == "I:" { print $2; exit }'
}

# Level to a loudness target with a plain gain. Where that gain would push the peaks above
# -1 dBFS, a look-ahead limiter holds them there; the loudness it takes away is measured and
# given back in a second pass, and in more while the clip is still half a LU off (a bare stop's
# short burst, which only a limiter pressing hard brings up to the voice's loudness).
level() { # in out target
  local gain
  cp "$1" "$work/lvl0.wav"
  for pass in 1 2 3 4 5 6; do
    gain=$(awk -v t="$3" -v l="$(loudness "$work/lvl0.wav")" 'BEGIN { printf "%.3f", t - l }')
    [ $pass -le 2 ] || awk -v g="$gain" 'BEGIN { exit !(g > 0.5 || g < -0.5) }' || break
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

voice() { # voice textfile out loudness
  case "$1" in
  en) "${EN_VOICE[@]}" -o "$work/raw.wav" "$2" >/dev/null 2>&1 ;;
  ru) "${RU_VOICE[@]}" -o "$work/raw.wav" "$2" >/dev/null 2>&1 ;;
  ru_espeak) "${RU_ESPEAK[@]}" -w "$work/raw.wav" -f "$2" ;;
  *) fail "no voice $1" ;;
  esac
  trim "$work/raw.wav" "$work/trimmed.wav"
  level "$work/trimmed.wav" "$work/clip.wav" "$4"
  encode "$work/clip.wav" "$3"
}

# A letter's pure sound: the voice of its language says the bare phones (English: a made-up
# word with that pronunciation, as its voice builds speech from words; Russian: an utterance of
# phones between pauses), then the sound is shaped by its kind (lexicon.LETTER_SOUNDS): a held
# sound lengthened without a change of pitch, a stop or a breath cut short after its burst, so
# that no vowel follows it. A quiet burst is raised to the voice's loudness like every clip.
HOLD_SECONDS=0.55 # of which about 0.5 s sounds (its quiet edges fade under the rest)
VOWEL_SECONDS=0.4
STOP_SECONDS=0.1
BREATH_SECONDS=0.16
HELD_RATE=0.4 # the US voice says a sound to be held slower, so that less lengthening is left
EDGE_SECONDS=0.02 # what is cut off each end of the phones: the US voice clicks there
letter_sound() { # lang phones kind out loudness
  local rate=0.85 voice span said=${2/|/} sound=${2%%|*}
  [ "$3" != hold ] && [ "$3" != vowel ] || rate=$HELD_RATE
  case "$1" in
  en) voice=("(voice_cmu_us_slt_arctic_hts)"
      "(set! hts_engine_params (append hts_engine_params '((\"-r\" $rate))))"
      "(lex.add.entry '(\"lettersound\" nil (((${said}) 1))))"
      "(set! utt (utt.synth (Utterance Text \"lettersound\")))") ;;
  ru) voice=("$RU_SETUP" "(set! utt (utt.synth (Utterance Phones (pau ${said} pau))))") ;;
  *) fail "no voice for language $1" ;;
  esac
  festival --batch "${voice[@]}" "(utt.save.wave utt \"$work/raw.wav\")" \
    "(utt.save.segs utt \"$work/segs.txt\")" >/dev/null 2>&1
  # The sound's own time in the utterance, from festival's segments (end times, pauses first
  # and last; the phones after a "|" are said only to give it its context), without its edges.
  span=$(awk -v edge="$EDGE_SECONDS" -v n="$(wc -w <<<"$sound")" '$3 == "pau" && !started { start = $1; next }
    $3 != "pau" && NF == 3 && started < n { started++; end = $1 }
    END { if (end - start > 2 * edge) printf "%.4f %.4f", start + edge, end - start - 2 * edge }' "$work/segs.txt")
  [ -n "$span" ] || fail "no phones in the utterance of $2"
  # A bare phone is quiet against the voice's faint hum, which levelling would raise with it:
  # the hum is filtered out and the sound trimmed to where it is within 34 dB of its loudest.
  sox -V1 "$work/raw.wav" -b 16 -c 1 "$work/core.wav" trim $span rate "$RATE" highpass 70 norm -1 \
    silence 1 0.005 2% reverse silence 1 0.005 2% reverse
  case "$3" in
  hold) stretch "$work/core.wav" "$work/shaped.wav" "$HOLD_SECONDS" ;;
  vowel) stretch "$work/core.wav" "$work/shaped.wav" "$VOWEL_SECONDS" ;;
  stop) from_burst "$work/core.wav" "$work/burst.wav"
    sox -V1 "$work/burst.wav" "$work/shaped.wav" trim 0 "$STOP_SECONDS" ;;
  # The US voice breathes its h with some voice in it, below the breath's own band.
  breath) sox -V1 "$work/core.wav" "$work/shaped.wav" trim 0 "$BREATH_SECONDS" sinc 1200 ;;
  "as is") cp "$work/core.wav" "$work/shaped.wav" ;;
  *) fail "unknown kind of sound $3" ;;
  esac
  sox "$work/shaped.wav" "$work/faded.wav" fade q 0.005 -0 0.02 pad 0.04 0.06
  level "$work/faded.wav" "$work/clip.wav" "$5"
  encode "$work/clip.wav" "$4"
}

# A stop from its burst on: the closure before it is a faint hiss in the voices, which levelling
# the short burst would raise into a "sh" before the "p". Where the burst is too short to find
# (a quiet b), the stop is kept whole.
BURST_LEVEL=6% # of the peak: -24 dB
from_burst() { # in out
  sox -V1 "$1" "$work/from_burst.wav" silence 1 0.002 "$BURST_LEVEL"
  if awk -v s="$(soxi -D "$work/from_burst.wav" 2>/dev/null || echo 0)" 'BEGIN { exit !(s >= 0.03) }'; then
    cp "$work/from_burst.wav" "$2"
  else
    cp "$1" "$2"
  fi
}

# A sound lengthened to `seconds`: sox's tempo changes the length of speech and keeps its pitch.
# A phone too short for it (a single tap of the Russian р) is first said again and again, as a
# trill is.
stretch() { # in out seconds
  local now repeats factor
  now=$(soxi -D "$1")
  repeats=$(awk -v now="$now" -v want="$3" 'BEGIN { n = int(0.15 * want / now); print n }')
  sox "$1" "$work/repeated.wav" repeat "$repeats"
  factor=$(awk -v now="$now" -v n="$repeats" -v want="$3" 'BEGIN { printf "%.4f", now * (n + 1) / want }')
  sox "$work/repeated.wav" "$2" tempo -s "$factor"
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
  letter_sound) letter_sound "${fields[@]:1}" ;;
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

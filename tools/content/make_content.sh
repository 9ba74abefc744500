#!/bin/bash
# Generates the pictures and sounds of content/ (git-ignored) from the recipe in this folder.
#
# The output is cached under ~/.cache/alphabet/content/<key>, where the key is a sha256 of
# the recipe, the documents and the versions of the tools and artwork: a build is made in a
# temporary folder and renamed into place when complete, so an interrupted run leaves nothing
# half-made. content/Pictures and content/Sounds are then replaced by copies of the cached
# build, unless they already hold it. Run tools/content/install_deps.sh first.
#
# Environment: JOBS (parallel jobs, default nproc), ALPHABET_CACHE (default ~/.cache/alphabet),
# ALPHABET_RU_VOICE (the Russian voice: festival, the default, or espeak to compare with),
# ALPHABET_KEEP_BUILDS (cached builds kept, default 3).
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
content="$root/content"
cache="${ALPHABET_CACHE:-$HOME/.cache/alphabet}"
emoji="$cache/npm/node_modules/fluentui-emoji/icons/modern"
jobs="${JOBS:-$(nproc)}"
keep_builds="${ALPHABET_KEEP_BUILDS:-3}"
start=$SECONDS

say() { echo "[content] $*"; }
fail() {
  echo "[content] ERROR: $*" >&2
  exit 1
}

check_tools() {
  local missing=()
  for tool in python3 espeak-ng text2wave sox oggenc ffmpeg rsvg-convert convert identify montage fc-list; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || fail "missing tools: ${missing[*]} (run tools/content/install_deps.sh)"
  fc-list : file | grep "Andika-Bold.ttf" >/dev/null || fail "font Andika Bold missing (fonts-sil-andika)"
  [ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] || fail "festival voice missing (festvox-us-slt-hts)"
  [ -d /usr/share/festival/voices/russian/msu_ru_nsh_clunits ] || fail "festival voice missing (festvox-ru)"
  [ -f "$emoji/red-apple.svg" ] || fail "emoji artwork missing in $emoji (run tools/content/install_deps.sh)"
}

tool_versions() {
  dpkg-query -W -f '${Package} ${Version}\n' espeak-ng espeak-ng-data festival festlex-cmu \
    festvox-us-slt-hts festvox-ru sox libsox3 vorbis-tools ffmpeg librsvg2-bin librsvg2-2 imagemagick-6.q16 \
    fonts-sil-andika 2>/dev/null || true
  grep '"version"' "$emoji/../../package.json"
  echo "Russian voice ${ALPHABET_RU_VOICE:-festival}"
}

# The stroke data is made from the letter pictures (make_strokes.py), not the other way round,
# so neither it nor its recipe is part of the key; nor are the review sheets made from the
# content (sheet.sh, listening_sheet.py).
KEY_SCRIPT='
import hashlib, re, sys
from pathlib import Path
STROKES = re.compile(r"make_strokes\.py|stroke_table\.py|[a-z]+Strokes\.json|sheet\.sh|listening_sheet\.py")
h = hashlib.sha256(sys.stdin.buffer.read())
for folder in map(Path, sys.argv[1:]):
    for f in sorted(p for p in folder.rglob("*")
                    if p.is_file() and "__pycache__" not in p.parts and not STROKES.fullmatch(p.name)):
        h.update(f.relative_to(folder).as_posix().encode() + b"\0" + f.read_bytes() + b"\0")
print(h.hexdigest()[:32])
'

content_key() {
  local versions
  versions=$(tool_versions)
  python3 -c "$KEY_SCRIPT" "$here" "$content/JSON" <<<"$versions"
}

run_step() { # build step
  local list="$1/jobs/$2.txt" t0=$SECONDS
  [ -f "$list" ] || return 0
  say "$2: $(wc -l <"$list") files ..."
  TMPDIR="$1/tmp" xargs -d '\n' -n 1 -P "$jobs" "$here/job.sh" <"$list" || fail "step $2 failed"
  say "$2: done in $((SECONDS - t0)) s"
}

build() { # key
  local final="$cache/content/$1" tmp
  mkdir -p "$cache/content"
  tmp=$(mktemp -d "$cache/content/tmp.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  mkdir "$tmp/tmp"
  say "planning the build in $tmp"
  python3 "$here/plan.py" "$tmp" "$emoji" >/dev/null
  for step in letters outlines emoji interface voices effects fonts; do
    run_step "$tmp" "$step"
  done
  python3 "$here/drawn.py" halve "$tmp" | while read -r line; do say "$line"; done
  rm -rf "$tmp/src" "$tmp/jobs" "$tmp/tmp"
  if ! mv -T "$tmp" "$final" 2>/dev/null; then
    say "another run finished the same build first; using it"
  fi
  trap - EXIT
  rm -rf "$tmp"
}

prune_old_builds() {
  find "$cache/content" -mindepth 1 -maxdepth 1 -type d -name 'tmp.*' -mmin +120 -exec rm -rf {} +
  find "$cache/content" -mindepth 1 -maxdepth 1 -type d -regextype posix-extended \
    -regex '.*/[0-9a-f]{32}' -printf '%T@ %p\n' | sort -rn | tail -n +$((keep_builds + 1)) |
    cut -d' ' -f2- | while read -r old; do rm -rf "$old"; done
}

sync_folder() { # key folder
  local src="$cache/content/$1/$2" dst="$content/$2"
  if [ "$(cat "$dst/.key" 2>/dev/null)" = "$1" ]; then
    say "content/$2 is up to date"
    return
  fi
  rm -rf "$dst.new"
  cp -r "$src" "$dst.new"
  echo "$1" >"$dst.new/.key"
  rm -rf "$dst"
  mv "$dst.new" "$dst"
  say "content/$2: $(find "$dst" -type f ! -name .key | wc -l) files"
}

main() {
  check_tools
  local key
  key=$(content_key)
  say "key $key"
  if [ -d "$cache/content/$key" ]; then
    say "cached build found"
  else
    build "$key"
    prune_old_builds
  fi
  sync_folder "$key" Pictures
  sync_folder "$key" Sounds
  sync_folder "$key" Fonts
  say "done in $((SECONDS - start)) s"
}

main "$@"

#!/bin/bash
# Writes one picture sheet per language for review: every word's picture of the lexicon under
# its written word and its letters (the first letter; then, after "page", any letter page that
# shows it for a letter it only contains), so a person can check the whole lexicon at a glance.
# Reads the generated content (run make_content.sh first).
# Usage: tools/content/sheet.sh [OUT_DIR]   (default content/Sheets, git-ignored): en.png, ru.png,
# and the listening sheets en_sounds.html, ru_sounds.html (listening_sheet.py)
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/content/Sheets}
font=$(fc-match -f '%{file}' 'Andika:bold')
mkdir -p "$out"

for lang in $(PYTHONPATH="$here" python3 -c 'import lexicon; print(*lexicon.LANGS)'); do
  list=$(mktemp)
  # One line per word: its picture file, then its label.
  PYTHONPATH="$here" python3 - "$lang" "$root/content" >"$list" <<'EOF'
import sys
from pathlib import Path

import lexicon as L

lang, content = sys.argv[1], Path(sys.argv[2])
pages = {}
for letter in L.ALPHABETS[lang]:
    for w in L.LETTER_PAGES[lang][letter.id]:
        pages.setdefault(w, []).append(letter.upper)
for w in sorted(L.WORDS[lang].values(), key=lambda w: w.text):
    extra = [p for p in pages.get(w.id, []) if p != w.text[0]]
    label = w.text + "\\n" + w.text[0] + (f"   page {' '.join(extra)}" if extra else "")
    picture = content / "Pictures" / "Words" / f"{w.picture}.png"
    if not picture.is_file():
        sys.exit(f"sheet: {picture} missing (run tools/content/make_content.sh)")
    print(f"{picture}\t{label}")
EOF
  args=()
  while IFS=$'\t' read -r picture label; do
    args+=(-label "${label//\\n/$'\n'}" "$picture")
  done <"$list"
  rm -f "$list"
  montage -font "$font" -pointsize 22 -background '#fff8e8' "${args[@]}" \
    -tile 10x -geometry 200x200+14+10 "PNG24:$out/$lang.png"
  echo "[sheet] $out/$lang.png"
done

# Listening sheets: every letter's name and sound clips side by side, with their spectrograms.
PYTHONPATH="$here" python3 "$here/listening_sheet.py" "$root/content" "$out"

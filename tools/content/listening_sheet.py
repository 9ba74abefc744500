#!/usr/bin/env python3
"""Writes one listening sheet per language for review: a page listing every letter with its
name clip and its sound clip side by side, each with a player and its spectrogram, so a person
can hear and see in a browser that each sound is pure (no vowel after a stop, a held "mmm")
and unlike the letter's name. Reads the generated content (run make_content.sh first).

Usage: listening_sheet.py CONTENT_DIR OUT_DIR   (writes OUT_DIR/<lang>_sounds.html and the
spectrograms in OUT_DIR/<lang>_sounds/)
"""

import html
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import lexicon as L

TITLES = {"en": "English letters: name and sound", "ru": "Русские буквы: название и звук"}
PICTURE = ("480", "160")  # spectrogram width and height, px

STYLE = """body { font-family: Andika, sans-serif; background: #fff8e8; margin: 24px; }
table { border-collapse: collapse; } td, th { padding: 6px 12px; border-bottom: 1px solid #e4d9c0; }
td.letter { font-size: 40px; font-weight: bold; text-align: center; }
audio { display: block; width: 240px; } img { display: block; margin-top: 4px; }
.note { color: #6b7280; font-size: 14px; }"""


def spectrogram(clip, picture):
    subprocess.run(["sox", str(clip), "-n", "rate", "16k", "spectrogram", "-x", PICTURE[0], "-y", PICTURE[1],
                    "-t", clip.stem, "-o", str(picture)], check=True, capture_output=True)


def sheet(lang, content, out):
    folder = out / f"{lang}_sounds"
    folder.mkdir(parents=True, exist_ok=True)
    rows, pictures = [], []
    for letter in L.ALPHABETS[lang]:
        cells = []
        for clip in (f"{lang}_letter_{letter.id}", f"{lang}_sound_{letter.id}"):
            sound = content / "Sounds" / f"{clip}.ogg"
            if not sound.is_file():
                sys.exit(f"listening sheet: {sound} missing (run tools/content/make_content.sh)")
            pictures.append((sound, folder / f"{clip}.png"))
            src = html.escape(os.path.relpath(sound, out))
            cells.append(f'<td><audio controls preload="none" src="{src}"></audio>'
                         f'<img src="{lang}_sounds/{clip}.png" width="{PICTURE[0]}" alt="{clip}"></td>')
        phones = L.LETTER_SOUNDS[lang].get(letter.id)
        said = f"{phones[0]} ({phones[1]})" if phones else html.escape(L.LETTER_SOUND_LINES[lang][letter.id])
        rows.append(f'<tr><td class="letter">{html.escape(letter.upper + letter.lower)}</td>{"".join(cells)}'
                    f'<td class="note">{said}</td></tr>')
    with ThreadPoolExecutor(int(os.environ.get("JOBS") or os.cpu_count() or 2)) as pool:
        list(pool.map(lambda p: spectrogram(*p), pictures))
    page = (f'<!DOCTYPE html><html lang="{lang}"><head><meta charset="utf-8"><title>{TITLES[lang]}</title>'
            f"<style>{STYLE}</style></head><body><h1>{TITLES[lang]}</h1>"
            "<table><tr><th></th><th>name</th><th>sound</th><th>phones (shape)</th></tr>"
            + "\n".join(rows) + "</table></body></html>\n")
    (out / f"{lang}_sounds.html").write_text(page, encoding="utf-8")
    print(f"[sheet] {out / f'{lang}_sounds.html'}")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    for lang in L.LANGS:
        sheet(lang, Path(argv[1]).resolve(), Path(argv[2]).resolve())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

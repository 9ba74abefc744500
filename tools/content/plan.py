#!/usr/bin/env python3
"""Lays out one content build: writes the SVG and text sources into BUILD/src and one job per
output file into BUILD/jobs/<step>.txt (tab-separated; job.sh runs one line).

Usage: plan.py BUILD EMOJI_DIR
"""

import json
import re
import sys
from pathlib import Path

import art
import lexicon as L

LETTER_SIZE = 320  # letter pictures: squares, the glyph fitted inside with a margin
LETTER_MARGIN = 8
LETTER_FONT = 380
PAIR_SIZE = (420, 300)
PAIR_FONT = 300
WORD_PICTURE = 300
PAGE_PICTURE = 240
HAND_EMOJI = "backhand-index-pointing-up-default"

# Each picture keeps its size in canvas units (what scenes and scripts lay out with) and is
# stored at the largest size any scene draws it on a 1280 x 720 canvas: that size over its own,
# by picture (the first pattern that matches). Tweens count: a button pressed grows by a tenth.
DRAWN_SCALE = [
    (r"Letters/.*", 0.35),  # board cards, balloons and word letters: 112 px at most
    (r"UI/icon", 0.75),
    (r"UI/(en|ru)/(logo|title_no_words)", 0.8),
    (r"UI/burst", 0.8),
    (r"UI/frame_target", 0.6),
    (r"UI/sticker\d", 0.9),
    (r"Balloons/cloud", 0.9),
    (r"UI/card_board", 1.3),
    (r"UI/(next|prev|play|stop|apple)", 1.1),
    (r"UI/particle", 1.25),
]
# Screens of more than this many pixels per canvas unit load the 2x variant ("name@2x.png").
# A picture that fills the canvas has none: its 2x would cost four times the memory of the
# largest texture for a smooth painting that scales up well.
CANVAS = (1280, 720)


def drawn_scale(rel):
    for pattern, scale in DRAWN_SCALE:
        if re.fullmatch(pattern, rel):
            return scale
    return 1.0


def scaled(size, scale):
    return max(1, round(size * scale))


def svg_size(text):
    m = re.search(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"', text)
    if not m:
        raise ValueError("an interface picture without a width and height")
    return int(m.group(1)), int(m.group(2))


def glyph_svg(text, fill, stroke, size, width, height):
    """Outlined text on a roomy canvas; the fit job trims it and centres it in its box."""
    return art.svg(
        width,
        height,
        art.outlined_text(width // 2, round(height * 0.68), size, text, fill, stroke, round(size * 0.055)),
    )


class Plan:
    def __init__(self, build, emoji_dir):
        self.build = build
        self.emoji = emoji_dir
        self.src = build / "src"
        self.src.mkdir(parents=True, exist_ok=True)
        self.jobs = {}
        self.sizes = {}  # "Pictures/..." -> its size in canvas units

    def job(self, step, *fields):
        if any("\t" in str(f) or "\n" in str(f) for f in fields):
            raise ValueError(f"job field with a tab or newline: {fields!r}")
        self.jobs.setdefault(step, []).append("\t".join(str(f) for f in fields))

    def source(self, name, text):
        path = self.src / name
        path.write_text(text, encoding="utf-8")
        return path

    def out(self, rel):
        path = self.build / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        return path

    def picture(self, step, kind, rel, size, job):
        """Plans a picture of `size` canvas units at rel ("UI/home"): its 1x file and, unless it
        fills the canvas, its 2x; job(out, scale) gives the job's fields after kind."""
        self.sizes[f"Pictures/{rel}"] = list(size)
        scale = drawn_scale(rel)
        self.job(step, kind, *job(self.out(f"Pictures/{rel}.png"), scale))
        if size[0] * scale < CANVAS[0] or size[1] * scale < CANVAS[1]:
            self.job(step, kind, *job(self.out(f"Pictures/{rel}@2x.png"), 2 * scale))

    def emoji_svg(self, name):
        path = self.emoji / f"{name}.svg"
        if not path.is_file():
            raise FileNotFoundError(f"emoji artwork missing: {path}")
        return path

    def letters(self, lang):
        for i, letter in enumerate(L.ALPHABETS[lang]):
            fill, stroke = art.PALETTE[i % len(art.PALETTE)]
            for case, ch in (("upper", letter.upper), ("lower", letter.lower)):
                src = self.source(f"{lang}_{case}_{letter.id}.svg", glyph_svg(ch, fill, stroke, LETTER_FONT, 760, 640))
                self.fitted(src, f"Letters/{lang}/{case}_{letter.id}", (LETTER_SIZE, LETTER_SIZE))
            src = self.source(f"{lang}_pair_{letter.id}.svg",
                              glyph_svg(letter.upper + letter.lower, fill, stroke, PAIR_FONT, 1000, 560))
            self.fitted(src, f"Letter/{lang}/pair_{letter.id}", PAIR_SIZE)

    def fitted(self, src, rel, size):
        w, h = size
        m = LETTER_MARGIN
        self.picture("letters", "fit", rel, size, lambda out, s: (
            src, out, scaled(w - 2 * m, s), scaled(h - 2 * m, s), scaled(w, s), scaled(h, s)))

    def emoji_picture(self, name, rel, size):
        src = self.emoji_svg(name)
        self.picture("emoji", "emoji", rel, (size, size), lambda out, s: (src, out, scaled(size, s)))

    def word_pictures(self):
        for name, emoji in sorted(L.PICTURES.items()):
            self.emoji_picture(emoji, f"Words/{name}", WORD_PICTURE)
        for lang in L.LANGS:
            pictures = {L.WORDS[lang][w].picture for page in L.LETTER_PAGES[lang].values() for w in page}
            for name in sorted(pictures):
                self.emoji_picture(L.PICTURES[name], f"Letter/{lang}/{name}", PAGE_PICTURE)
        self.emoji_picture(HAND_EMOJI, "UI/hand", 120)

    def interface(self):
        for rel, text in sorted(art.pictures().items()):
            src = self.source(rel.replace("/", "_") + ".svg", text)
            w, h = svg_size(text)
            self.picture("interface", "svg", rel, (w, h), lambda out, s, src=src, w=w, h=h: (
                src, out, scaled(w, s), scaled(h, s)))

    def voices(self):
        clips = {}
        for lang in L.LANGS:
            for letter in L.ALPHABETS[lang]:
                clips[(lang, f"{lang}_letter_{letter.id}")] = letter.say
            for word in L.WORDS[lang].values():
                clips[(lang, f"{lang}_word_{word.id}")] = word.say
            for name, text in L.PHRASES[lang].items():
                clips[(lang, f"{lang}_{name}")] = text
        for (lang, clip), text in sorted(clips.items()):
            src = self.source(f"{clip}.txt", text + "\n")
            self.job("voices", "voice", lang, src, self.out(f"Sounds/{clip}.ogg"))

    def effects(self):
        for name in L.EFFECTS:
            self.job("effects", "effect", name, self.out(f"Sounds/{name}.ogg"))

    def write(self):
        # What the app sizes each picture by, whichever file of it a screen loads.
        sizes = self.out("Pictures/sizes.json")
        rows = [f"  {json.dumps(rel)}: [{w}, {h}]" for rel, (w, h) in sorted(self.sizes.items())]
        sizes.write_text('{"sizes": {\n' + ",\n".join(rows) + "\n}}\n", encoding="utf-8")
        jobs = self.build / "jobs"
        jobs.mkdir(exist_ok=True)
        for step, lines in self.jobs.items():
            (jobs / f"{step}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
            print(f"{step} {len(lines)}")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    plan = Plan(Path(argv[1]), Path(argv[2]))
    plan.letters("en")
    plan.letters("ru")
    plan.word_pictures()
    plan.interface()
    plan.voices()
    plan.effects()
    plan.write()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

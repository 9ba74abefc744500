#!/usr/bin/env python3
"""Lays out one content build: writes the SVG and text sources into BUILD/src and one job per
output file into BUILD/jobs/<step>.txt (tab-separated; job.sh runs one line).

Usage: plan.py BUILD EMOJI_DIR
"""

import sys
from pathlib import Path

import art
import drawn
import lexicon as L

LETTER_SIZE = 320  # letter pictures: squares, the glyph fitted inside with a margin
LETTER_MARGIN = 8
LETTER_FONT = 380
PAIR_SIZE = (420, 300)
PAIR_FONT = 300
WORD_PICTURE = 300
PAGE_PICTURE = 240
HAND_EMOJI = "backhand-index-pointing-up-default"
SLEEPY_EMOJI = "relieved-face"  # eyes closed: the "time to rest" picture
SLEEPY_PICTURE = 300
FONT_FILE = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"  # fonts-sil-andika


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
        self.sizes = drawn.Sizes(build)

    def job(self, step, *fields):
        if any("\t" in str(f) or "\n" in str(f) for f in fields):
            raise ValueError(f"job field with a tab or newline: {fields!r}")
        for job in self.sizes.jobs(fields[0], fields[1:]):
            self.jobs.setdefault(step, []).append("\t".join(str(f) for f in job))

    def source(self, name, text):
        path = self.src / name
        path.write_text(text, encoding="utf-8")
        return path

    def out(self, rel):
        path = self.build / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        return path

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
                box = LETTER_SIZE - 2 * LETTER_MARGIN
                self.job("letters", "fit", src, self.out(f"Pictures/Letters/{lang}/{case}_{letter.id}.png"),
                         box, box, LETTER_SIZE, LETTER_SIZE)
            src = self.source(f"{lang}_pair_{letter.id}.svg",
                              glyph_svg(letter.upper + letter.lower, fill, stroke, PAIR_FONT, 1000, 560))
            w, h = PAIR_SIZE
            self.job("letters", "fit", src, self.out(f"Pictures/Letter/{lang}/pair_{letter.id}.png"),
                     w - 2 * LETTER_MARGIN, h - 2 * LETTER_MARGIN, w, h)
            self.letter_cases(lang, letter, src)

    def letter_cases(self, lang, letter, pair_src):
        """Every letter picture in each case in both folders, so that the family's choice of
        capitals, small letters or both swaps one name prefix (upper_, lower_, pair_) for another:
        the board and the games' letters (squares) and the letter page's big letter."""
        box = LETTER_SIZE - 2 * LETTER_MARGIN
        self.job("letters", "fit", pair_src, self.out(f"Pictures/Letters/{lang}/pair_{letter.id}.png"),
                 box, box, LETTER_SIZE, LETTER_SIZE)
        w, h = PAIR_SIZE
        for case in ("upper", "lower"):
            src = self.src / f"{lang}_{case}_{letter.id}.svg"
            self.job("letters", "fit", src, self.out(f"Pictures/Letter/{lang}/{case}_{letter.id}.png"),
                     w - 2 * LETTER_MARGIN, h - 2 * LETTER_MARGIN, w, h)

    def word_pictures(self):
        for name, emoji in sorted(L.PICTURES.items()):
            self.job("emoji", "emoji", self.emoji_svg(emoji), self.out(f"Pictures/Words/{name}.png"), WORD_PICTURE)
        for lang in L.LANGS:
            pictures = {L.WORDS[lang][w].picture for page in L.LETTER_PAGES[lang].values() for w in page}
            for name in sorted(pictures):
                self.job("emoji", "emoji", self.emoji_svg(L.PICTURES[name]),
                         self.out(f"Pictures/Letter/{lang}/{name}.png"), PAGE_PICTURE)
        self.job("emoji", "emoji", self.emoji_svg(HAND_EMOJI), self.out("Pictures/UI/hand.png"), 120)
        self.job("emoji", "emoji", self.emoji_svg(SLEEPY_EMOJI), self.out("Pictures/UI/sleepy.png"), SLEEPY_PICTURE)

    def interface(self):
        for rel, text in sorted(art.pictures().items()):
            src = self.source(rel.replace("/", "_") + ".svg", text)
            self.job("interface", "svg", src, self.out(f"Pictures/{rel}.png"))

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

    def fonts(self):
        """The app's font beside its pictures, for the browser, which has no system copy of it."""
        self.job("fonts", "font", FONT_FILE, self.out("Fonts/Andika-Bold.ttf"))

    def effects(self):
        for name in L.EFFECTS:
            self.job("effects", "effect", name, self.out(f"Sounds/{name}.ogg"))

    def write(self):
        self.sizes.write()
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
    plan.fonts()
    plan.write()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

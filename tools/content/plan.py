#!/usr/bin/env python3
"""Lays out one content build: writes the SVG and text sources into BUILD/src and one job per
output file into BUILD/jobs/<step>.txt (tab-separated; job.sh runs one line).

Usage: plan.py BUILD EMOJI_DIR
Environment: ALPHABET_RU_VOICE, the Russian voice: festival (the default) or espeak.
"""

import os
import re
import sys
from pathlib import Path

import json

import art
import drawn
import lexicon as L
import stress

LETTER_SIZE = 320  # letter pictures: squares, the glyph fitted inside with a margin
LETTER_MARGIN = 8
LETTER_FONT = 380
OUTLINE_WIDTH = 5  # px: about the dark edge the letter pictures have
PAIR_SIZE = (420, 300)
PAIR_FONT = 300
WORD_PICTURE = 300
PAGE_PICTURE = 240
HAND_EMOJI = "backhand-index-pointing-up-default"
STICKER_PICTURE = 150
GLYPH_FONT = 96  # letters for writing a word under a letter page's picture
GLYPH_HEIGHT = 150
GLYPH_BASELINE = 112
GLYPH_MARGIN = 4
SLEEPY_EMOJI = "relieved-face"  # eyes closed: the "time to rest" picture
SLEEPY_PICTURE = 300
FONT_FILE = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"  # fonts-sil-andika

# Capitals wider than the letter box would be shrunk to fit it and look smaller than their
# neighbours; they are narrowed instead, just enough to keep 95% of the common height.
CONDENSE = {"W": 0.8, "Ж": 0.84, "Ш": 0.95, "Щ": 0.88, "Ю": 0.87}
# Capitals whose tail hangs below the line would be shrunk for it; their tail is shortened
# by cutting its straight part and moving the end up (seamless, as the tail is upright there).
SHORT_TAIL = {"Д", "Ц", "Щ"}
TAIL_CUT = 0.13  # where the tail is cut, below the baseline, and how far its end moves up,
TAIL_SHIFT = 0.105  # as fractions of the font size
# Capitals with marks above (Ё's dots, Й's breve) would be shrunk to fit them in the box and
# look smaller than their neighbours; their marks are drawn smaller and closer instead, scaled
# towards the cap line, and they may use nearly all of the picture's height.
TUCKED_MARKS = {"Ё", "Й"}
MARKS_LINE = 0.75  # the line between body and marks, above the baseline, in font sizes
MARKS_SCALE = 0.6
TUCKED_MARGIN = 2


def glyph_svg(text, fill, stroke, size, width, height, condense=1.0, short_tail=False, tucked_marks=False):
    """Outlined text on a roomy canvas; the fit job trims it and centres it in its box."""
    cx, base = width // 2, round(height * 0.68)
    glyph = art.outlined_text(cx, base, size, text, fill, stroke, round(size * 0.055))
    defs = ""
    if tucked_marks:
        line = base - round(size * MARKS_LINE)
        defs += (
            f'<clipPath id="marks"><rect width="{width}" height="{line}"/></clipPath>'
            f'<clipPath id="body"><rect y="{line}" width="{width}" height="{height - line}"/></clipPath>'
        )
        glyph = (
            f'<g clip-path="url(#body)">{glyph}</g>'
            f'<g transform="translate({cx} {line}) scale({MARKS_SCALE}) translate({-cx} {-line})">'
            f'<g clip-path="url(#marks)">{glyph}</g></g>'
        )
    if short_tail:
        cut, shift = base + round(size * TAIL_CUT), round(size * TAIL_SHIFT)
        defs += (
            f'<clipPath id="above"><rect width="{width}" height="{cut}"/></clipPath>'
            f'<clipPath id="below"><rect y="{cut}" width="{width}" height="{height - cut}"/></clipPath>'
        )
        glyph = (
            f'<g clip-path="url(#above)">{glyph}</g>'
            f'<g transform="translate(0 {-shift})"><g clip-path="url(#below)">{glyph}</g></g>'
        )
    if condense != 1.0:
        glyph = f'<g transform="translate({cx} 0) scale({condense} 1) translate({-cx} 0)">{glyph}</g>'
    return art.svg(width, height, glyph, defs)


def nested_svg(text, prefix, x, y, w, h):
    """An emoji's SVG placed inside another at (x, y, w, h), its ids made unique by prefix."""
    text = re.sub(r"<\?xml[^>]*>", "", text)
    text = re.sub(r'\bid="([^"]+)"', rf'id="{prefix}\1"', text)
    text = re.sub(r"url\(#([^)]+)\)", rf"url(#{prefix}\1)", text)
    text = re.sub(r'href="#([^"]+)"', rf'href="#{prefix}\1"', text)
    open_tag = re.search(r"<svg\b[^>]*>", text)
    tag = re.sub(r'\s(x|y|width|height)="[^"]*"', "", open_tag.group(0))
    tag = tag.replace("<svg", f'<svg x="{x}" y="{y}" width="{w}" height="{h}"', 1)
    return text[: open_tag.start()] + tag + text[open_tag.end() :]


class Plan:
    def __init__(self, build, emoji_dir, ru_voice="festival"):
        self.build = build
        self.emoji = emoji_dir
        self.src = build / "src"
        self.src.mkdir(parents=True, exist_ok=True)
        self.jobs = {}
        self.sizes = drawn.Sizes(build)
        self.ru_voice = ru_voice
        self.russian = []  # (clip, text) of every Russian text spoken
        self.captions = {lang: {} for lang in L.LANGS}  # clip -> what it says, as shown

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

    def picture_svg(self, name):
        """The SVG a word picture is rendered from (see lexicon.PICTURES)."""
        art_name = L.PICTURES[name]
        if isinstance(art_name, tuple):
            groups = [art_name[k : k + 5] for k in range(0, len(art_name), 5)]
            body = "".join(
                nested_svg(self.emoji_svg(e).read_text(encoding="utf-8"), f"p{k}_", x, y, w, h)
                for k, (e, x, y, w, h) in enumerate(groups)
            )
            return self.source(f"picture_{name}.svg", art.svg(1000, 1000, body))
        if art_name.startswith("art:"):
            return self.source(f"picture_{name}.svg", art.word_pictures()[art_name[4:]])
        return self.emoji_svg(art_name)

    def letters(self, lang):
        for i, letter in enumerate(L.ALPHABETS[lang]):
            fill, stroke = art.letter_colours(i)
            for case, ch in (("upper", letter.upper), ("lower", letter.lower)):
                tucked = ch in TUCKED_MARKS
                shape = {"condense": CONDENSE.get(ch, 1.0), "short_tail": ch in SHORT_TAIL, "tucked_marks": tucked}
                src = self.source(f"{lang}_{case}_{letter.id}.svg", glyph_svg(ch, fill, stroke, LETTER_FONT, 760, 640, **shape))
                box = LETTER_SIZE - 2 * LETTER_MARGIN
                height = LETTER_SIZE - 2 * (TUCKED_MARGIN if tucked else LETTER_MARGIN)
                picture = self.out(f"Pictures/Letters/{lang}/{case}_{letter.id}.png")
                self.job("letters", "fit", src, picture, box, height, LETTER_SIZE, LETTER_SIZE)
                # For tracing, the same picture drawn large, and the edge of its silhouette drawn
                # over the ink: the stroke documents are in its canvas units, the letters' own.
                traced = self.out(f"Pictures/Tracing/{lang}/{case}_{letter.id}.png")
                self.job("letters", "fit", src, traced, box, height, LETTER_SIZE, LETTER_SIZE)
                self.job("outlines", "edge", traced, self.out(f"Pictures/Tracing/{lang}/outline_{case}_{letter.id}.png"),
                         stroke, OUTLINE_WIDTH)
            src = self.source(f"{lang}_pair_{letter.id}.svg",
                              glyph_svg(letter.upper + letter.lower, fill, stroke, PAIR_FONT, 1000, 560,
                                        condense=CONDENSE.get(letter.upper, 1.0)))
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
        svgs = {name: self.picture_svg(name) for name in L.PICTURES}
        for name in sorted(L.PICTURES):
            self.job("emoji", "emoji", svgs[name], self.out(f"Pictures/Words/{name}.png"), WORD_PICTURE)
        for lang in L.LANGS:
            pictures = {L.WORDS[lang][w].picture for page in L.LETTER_PAGES[lang].values() for w in page}
            for name in sorted(pictures):
                self.job("emoji", "emoji", svgs[name], self.out(f"Pictures/Letter/{lang}/{name}.png"), PAGE_PICTURE)
        self.job("emoji", "emoji", self.emoji_svg(HAND_EMOJI), self.out("Pictures/UI/hand.png"), 120)
        self.job("emoji", "emoji", self.emoji_svg(SLEEPY_EMOJI), self.out("Pictures/UI/sleepy.png"), SLEEPY_PICTURE)

    def stickers(self):
        for name, emoji in L.STICKERS.items():
            src = self.emoji_svg(emoji)
            self.job("emoji", "emoji", src, self.out(f"Pictures/Stickers/{name}.png"), STICKER_PICTURE)
            self.job("emoji", "outline", src, self.out(f"Pictures/Stickers/{name}_outline.png"), STICKER_PICTURE)

    def interface(self):
        for rel, text in sorted(art.pictures().items()):
            src = self.source(rel.replace("/", "_") + ".svg", text)
            self.job("interface", "svg", src, self.out(f"Pictures/{rel}.png"))

    def voices(self):
        clips = {}
        for lang in L.LANGS:
            for letter in L.ALPHABETS[lang]:
                clips[(lang, f"{lang}_letter_{letter.id}")] = (letter.say, caption_of_letter(letter))
            for word in L.WORDS[lang].values():
                clips[(lang, f"{lang}_word_{word.id}")] = (word.say, caption_of_word(word))
            for name, text in L.PHRASES[lang].items():
                clips[(lang, f"{lang}_{name}")] = (text, None)
        for (lang, clip), (text, caption) in sorted(clips.items()):
            self.spoken(lang, clip, text, caption)

    def spoken(self, lang, clip, text, caption=None):
        """A clip of the voice of `lang` saying `text`; a Russian text is read as marked. Its
        caption (the text as shown, unless one is given) goes into the language's table of what
        each clip says."""
        self.captions[lang][clip] = caption or {"text": stress.plain(text)}
        voice = lang
        if lang in L.STRESS_MARKED:
            self.russian.append((clip, text))
            text, voice = russian_reading(text, self.ru_voice)
        src = self.source(f"{clip}.txt", text + "\n")
        self.job("voices", "voice", voice, src, self.out(f"Sounds/{clip}.ogg"), L.VOICE_LOUDNESS)

    def letter_sounds(self):
        """Every letter's sound as well as its name, and each page's opening "is for" line."""
        for lang in L.LANGS:
            for letter in L.ALPHABETS[lang]:
                clip = f"{lang}_sound_{letter.id}"
                if letter.id in L.LETTER_SOUND_LINES[lang]:
                    line = L.LETTER_SOUND_LINES[lang][letter.id]
                    self.spoken(lang, clip, line, dict(caption_of_letter(letter), text=stress.plain(line)))
                else:
                    self.captions[lang][clip] = caption_of_letter(letter)
                    phones, kind = L.LETTER_SOUNDS[lang][letter.id]
                    self.job("voices", "letter_sound", lang, phones, kind, self.out(f"Sounds/{clip}.ogg"),
                             L.VOICE_LOUDNESS)
                first = L.WORDS[lang][L.LETTER_PAGES[lang][letter.id][0]]
                if lang in L.STRESS_MARKED:
                    first = first._replace(say=stress.stressed_alone(first.say))
                line = L.is_for_line(lang, letter, first)
                shown = "{0} " + stress.plain(L.is_for_line(lang, letter, first._replace(say="{1}")))
                caption = {"text": shown, "parts": [letter_part(letter), word_part(first)], "pick": 1}
                self.spoken(lang, f"{lang}_isfor_{first.id}", line, caption)

    def check_stress(self):
        """Every Russian text read by the voice with the stress where the lexicon marks it."""
        problems = stress.problems(self.russian, self.ru_voice, L.PHONEMES)
        if problems:
            raise ValueError("stress:\n" + "\n".join(f"  {clip}: {text!r}: {p}" for clip, text, p in problems))

    def glyphs(self):
        """White letters with a grey outline, all on one baseline, which the app tints: the
        written word under a letter page's picture is set from them."""
        for lang in L.LANGS:
            for letter in L.ALPHABETS[lang]:
                for case, ch in (("upper", letter.upper), ("lower", letter.lower)):
                    body = art.outlined_text(200, GLYPH_BASELINE, GLYPH_FONT, ch, "#ffffff", "#6b7280", 4)
                    src = self.source(f"glyph_{lang}_{case}_{letter.id}.svg", art.svg(400, GLYPH_HEIGHT, body))
                    self.job("letters", "glyph", src, self.out(f"Pictures/Ink/{lang}/{case}_{letter.id}.png"), GLYPH_MARGIN)

    def highlight(self):
        """The soft glow behind a named picture and the ground its written word sits on."""
        glow = art.svg(
            300, 300, '<circle cx="150" cy="150" r="150" fill="url(#g)"/>',
            '<radialGradient id="g"><stop offset="0.45" stop-color="#fff6b0" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#fff6b0" stop-opacity="0"/></radialGradient>',
        )
        pill = art.svg(
            320, 80, '<rect x="3" y="3" width="314" height="74" rx="37" fill="#ffffff" '
            'fill-opacity="0.92" stroke="#c9ced8" stroke-width="4"/>',
        )
        for rel, text in (("UI/glow", glow), ("UI/word_pill", pill)):
            src = self.source(rel.replace("/", "_") + ".svg", text)
            self.job("interface", "svg", src, self.out(f"Pictures/{rel}.png"))

    def fonts(self):
        """The app's font beside its pictures, for the browser, which has no system copy of it."""
        self.job("fonts", "font", FONT_FILE, self.out("Fonts/Andika-Bold.ttf"))

    def effects(self):
        for name in L.EFFECTS:
            self.job("effects", "effect", name, self.out(f"Sounds/{name}.ogg"), L.EFFECT_LOUDNESS[name])

    def write_captions(self):
        """Beside the clips, each language's table of what its clips say (Sounds/<lang>/captions.json):
        "text" the line as shown, where "{N}" stands for its Nth part in "parts" (a letter or a
        word, in both cases, which the app shows in the family's chosen case), and "pick" the
        part the line names, which the app picks out."""
        for lang, table in self.captions.items():
            path = self.out(f"Sounds/{lang}/captions.json")
            path.write_text(json.dumps(dict(sorted(table.items())), ensure_ascii=False, indent=1) + "\n",
                            encoding="utf-8")

    def write(self):
        self.sizes.write()
        self.write_captions()
        jobs = self.build / "jobs"
        jobs.mkdir(exist_ok=True)
        for step, lines in self.jobs.items():
            (jobs / f"{step}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
            print(f"{step} {len(lines)}")


def letter_part(letter):
    return {"kind": "letter", "upper": letter.upper, "lower": letter.lower}


def word_part(word):
    return {"kind": "word", "upper": word.text, "lower": word.text.lower()}


def caption_of_letter(letter):
    """A letter's name or its sound: the caption is the letter itself."""
    return {"text": "{0}", "parts": [letter_part(letter)], "pick": 0}


def caption_of_word(word):
    return {"text": "{0}", "parts": [word_part(word)], "pick": 0}


# The Russian voice: festival's (the default) or espeak-ng's, for comparison.
RU_VOICES = {"festival": "ru", "espeak": "ru_espeak"}


def russian_reading(text, ru_voice):
    """What the Russian voice is given for a marked text, and the voice's job name."""
    if ru_voice == "espeak":
        return stress.reading(text, L.PHONEMES), RU_VOICES[ru_voice]
    return stress.festival_text(text), RU_VOICES[ru_voice]


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    ru_voice = os.environ.get("ALPHABET_RU_VOICE") or "festival"
    if ru_voice not in RU_VOICES:
        print(f"ALPHABET_RU_VOICE: no voice {ru_voice!r} (one of {', '.join(RU_VOICES)})", file=sys.stderr)
        return 2
    plan = Plan(Path(argv[1]), Path(argv[2]), ru_voice)
    for lang in L.LANGS:
        plan.letters(lang)
    plan.word_pictures()
    plan.stickers()
    plan.interface()
    plan.voices()
    plan.letter_sounds()
    try:
        plan.check_stress()
    except ValueError as e:
        print(f"[content] {e}", file=sys.stderr)
        return 1
    plan.glyphs()
    plan.highlight()
    plan.effects()
    plan.fonts()
    plan.write()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes the documents (content/JSON/*.json) and the word tables of content/README.md.

The documents are committed and read by the app; they are made from lexicon.py so that a
word, its picture and its clips can never disagree. Run again after editing the lexicon.
"""

import json
import math
import random
import sys
from pathlib import Path

import art
import lexicon as L

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

SYSTEM_LANGUAGES = (
    "Afrikaans Arabic Basque Belarusian Bulgarian Catalan Chinese Czech Danish Dutch English "
    "Estonian Faroese Finnish French German Greek Hebrew Hungarian Icelandic Indonesian Italian "
    "Japanese Korean Latvian Lithuanian Norwegian Polish Portuguese Romanian Russian "
    "SerboCroatian Slovak Slovenian Spanish Swedish Thai Turkish Ukrainian Vietnamese "
    "ChineseSimplified ChineseTraditional Unknown"
).split()

# Letter pictures are 320 px squares, word pictures 300 px (see README.md).
PUZZLE_LETTER_SCALE = 0.47  # a letter fills ~150 px of its 220 px frame
PUZZLE_PICTURE_SCALE = 0.57  # a picture fills ~170 px of its 220 px frame
WORD_PICTURE_SCALE = 1.0  # 300 px in the 360 px picture holder
READ_PICTURE_SCALE = 0.7  # 210 px in the reading game's 230 px picture frames
READ_LETTER_SCALE = 0.33  # 106 px letters (lit up, 112 px: as large as letters are stored)
LETTER_ON_APPLE = "0,-8"  # the apple's round body sits a little below the picture's centre (art.APPLE_BODY)

# Apple field of the words game (canvas units): the tree crown right of the picture holder.
APPLE_X = (-120, 560)
APPLE_Y = (-60, 300)
APPLE_CROWN = (220, 120, 380, 210)  # centre and radii of the crown ellipse the apples keep to
APPLE_GAP = 150
APPLE_LAYOUTS = 8
APPLES_PER_LAYOUT = 7


def clip(lang, kind, name):
    return f"{lang}_{kind}_{name}"


def phrase(lang, name):
    assert name in L.PHRASES[lang], name
    return f"{lang}_{name}"


def praise(lang):
    return sorted(phrase(lang, k) for k in L.PHRASES[lang] if k.startswith("praise_"))


def titles(lang, prefix):
    return sorted(phrase(lang, k) for k in L.PHRASES[lang] if k.startswith(prefix))


def starts_with(word, letter):
    return word.text.startswith(letter.upper)


def splash():
    def language(device):
        return next((lang for lang in L.LANGS if device in L.DEVICE_LANGUAGES.get(lang, ())), L.LANGS[0])

    return {"langs": {n: language(n) for n in SYSTEM_LANGUAGES}}


def mainmenu():
    return {"about": "Main menu: the alphabet board, the puzzle, the words game, the balloons, tracing and reading."}


def alphabet(lang):
    return {"sounds": {"titles": [phrase(lang, "alphabet_title")]}, "sounds_vol": {}}


def letter_page(lang, index, letter):
    words = [L.WORDS[lang][w] for w in L.LETTER_PAGES[lang][letter.id]]
    items = [
        {
            "name": letter.upper + letter.lower,
            "container": "box_letter",
            "img": f"pair_{letter.id}",
            "snd": clip(lang, "letter", letter.id),
            "sound": clip(lang, "sound", letter.id),
        }
    ]
    for box, word in enumerate(words, 1):
        items.append(
            {
                "name": word.id,
                "container": f"box_{box}",
                "img": word.picture,
                "snd": clip(lang, "word", word.id),
                "word": word.text.lower(),
            }
        )
    # The narration names the first picture in an "is for" line, the others by their words.
    items[1]["intro"] = clip(lang, "isfor", words[0].id)
    narration = [clip(lang, "letter", letter.id)]
    page = {"items": items, "letter": letter.upper + letter.lower, "color": page_colour(index)}
    if letter.id in L.SPECIAL_LETTERS[lang]:
        narration.append(phrase(lang, "no_words_start"))
        page.update({"special": 1, "title": 1})
    narration.append(items[1]["intro"])
    narration += [clip(lang, "word", w.id) for w in words[1:]]
    page["startsnd"] = ",".join(narration)
    return page


def page_colour(index):
    """The fill of the page's letter pictures (plan.py colours letter i with the palette's i-th)."""
    return art.PALETTE[index % len(art.PALETTE)][0]


def glyphs(lang):
    """Each character a page's written word may hold -> the letter picture it is set with."""
    table = {}
    for letter in L.ALPHABETS[lang]:
        table[letter.upper] = f"Pictures/Ink/{lang}/upper_{letter.id}"
        table[letter.lower] = f"Pictures/Ink/{lang}/lower_{letter.id}"
    return table


def letters_doc(lang):
    return {
        "path": "Pictures/Letter/",
        "containers": ["box_letter", "box_1", "box_2", "box_3"],
        "sounds_vol": {},
        "glyphs": glyphs(lang),
        "list": [letter_page(lang, i, letter) for i, letter in enumerate(L.ALPHABETS[lang])],
    }


def puzzle(lang):
    items = []
    for letter in L.ALPHABETS[lang]:
        words = [w for w in L.WORDS[lang].values() if starts_with(w, letter) and w.id not in L.NOT_IN_PUZZLE[lang]]
        if not words:
            continue
        items.append(
            {
                "letter": {
                    "name": letter.upper,
                    "img": f"Pictures/Letters/{lang}/upper_{letter.id}",
                    "scale": PUZZLE_LETTER_SCALE,
                    "pos": "0,0",
                    "snd": clip(lang, "letter", letter.id),
                    "sound": clip(lang, "sound", letter.id),
                },
                "images": [
                    {
                        "img": f"Pictures/Words/{w.picture}",
                        "scale": PUZZLE_PICTURE_SCALE,
                        "pos": "0,0",
                        "snd": clip(lang, "word", w.id),
                    }
                    for w in words
                ],
            }
        )
    return {
        "items": items,
        "sounds": {"titles": titles(lang, "puzzle_title_"), "valid": praise(lang)},
        "sounds_vol": {},
    }


def in_crown(p):
    cx, cy, rx, ry = APPLE_CROWN
    return ((p[0] - cx) / rx) ** 2 + ((p[1] - cy) / ry) ** 2 <= 1


def apple_layouts():
    """Seven apples per layout, well apart, in the tree crown; fixed seed, so stable output."""
    rng = random.Random(20240601)
    layouts = []
    while len(layouts) < APPLE_LAYOUTS:
        points = []
        for _ in range(2000):
            p = (rng.uniform(*APPLE_X), rng.uniform(*APPLE_Y))
            if in_crown(p) and all(math.dist(p, q) >= APPLE_GAP for q in points):
                points.append(p)
                if len(points) == APPLES_PER_LAYOUT:
                    break
        if len(points) == APPLES_PER_LAYOUT:
            layouts.append([f"{round(x)},{round(y)}" for x, y in points])
    return layouts


def words_doc(lang):
    words = [L.WORDS[lang][w] for w in L.GAME_WORDS[lang]]
    return {
        "path": "Pictures/",
        "words": [
            {
                "text": w.text,
                "img": f"Words/{w.picture}",
                "scale": WORD_PICTURE_SCALE,
                "pos": "0,0",
                "snd": clip(lang, "word", w.id),
            }
            for w in words
        ],
        "letters": [
            {
                "name": letter.upper,
                "img": f"Letters/{lang}/upper_{letter.id}",
                "pos": LETTER_ON_APPLE,
                "snd1": clip(lang, "letter", letter.id),
                "snd": clip(lang, "letter", letter.id),
                "sound": clip(lang, "sound", letter.id),
            }
            for letter in L.ALPHABETS[lang]
        ],
        "apples": apple_layouts(),
        "sounds": {
            "titles": titles(lang, "words_title_"),
            "valid": praise(lang),
            "eto_slovo": phrase(lang, "this_is_word"),
        },
        "sounds_vol": {},
    }


def read_doc(lang):
    """The reading game: its words, each letter's sound and the pictures to choose from."""
    words = [L.WORDS[lang][w] for w in L.READ_WORDS[lang]]
    return {
        "path": "Pictures/",
        "words": [
            {
                "text": w.text,
                "img": f"Words/{w.picture}",
                "scale": READ_PICTURE_SCALE,
                "snd": clip(lang, "word", w.id),
            }
            for w in words
        ],
        "letters": [
            {
                "name": letter.upper,
                "img": f"Letters/{lang}/lower_{letter.id}",
                "scale": READ_LETTER_SCALE,
                "ink": round(L.LOWER_INK[lang][letter.id], 3),
                "snd": clip(lang, "letter", letter.id),
                "sound": clip(lang, "sound", letter.id),
            }
            for letter in L.ALPHABETS[lang]
        ],
        "sounds": {"titles": titles(lang, "read_title_"), "valid": praise(lang)},
        "sounds_vol": {},
    }


def balloons(lang):
    return {
        "path": "Pictures/Balloons/",
        "sounds": {"titles": titles(lang, "pop_title_"), "valid": praise(lang)},
        "sounds_vol": {},
    }


def rgb(hex_colour):
    return [round(int(hex_colour[i : i + 2], 16) / 255, 3) for i in (1, 3, 5)]


def tracing(lang):
    """The tracing scene's document: its sounds and, per letter, what it says and its ink."""
    letters = []
    for i, letter in enumerate(L.ALPHABETS[lang]):
        fill, _ = art.letter_colours(i)
        letters.append(
            {
                "upper": letter.upper,
                "lower": letter.lower,
                "snd": clip(lang, "letter", letter.id),
                "sound": clip(lang, "sound", letter.id),
                "ink": rgb(fill),
            }
        )
    return {
        "strokes": f"JSON/{lang}Strokes",
        "outline": "outline_",
        "sounds": {"titles": titles(lang, "trace_title_"), "valid": praise(lang), "done": "crystal"},
        "sounds_vol": {},
        "letters": letters,
    }


def stickers():
    return {
        "about": "Stickers a finished round of five tasks earns, in album order; each has its picture "
        "and the grey outline shown until it is earned.",
        "stickers": [
            {"name": name, "img": f"Pictures/Stickers/{name}", "outline": f"Pictures/Stickers/{name}_outline"}
            for name in L.STICKERS
        ],
        "sounds": {"round": "fanfare"},
    }


def profiles():
    return {
        "about": "How the children who share the device are shown, in the chooser after the splash, on "
        "the menus' badge and in the parent area: a picture each (the name a profile stores, and its "
        "sticker) and the colour of each profile number.",
        "pictures": [{"name": name, "img": f"Pictures/Stickers/{name}"} for name in L.PROFILE_PICTURES],
        "colours": [rgb(c) for c in L.PROFILE_COLOURS],
    }


def gate(lang):
    return {"digits": L.DIGITS[lang], **L.GATE_TEXTS[lang]}


def parents(lang):
    return {
        "texts": L.PARENT_TEXTS[lang],
        "choices": L.PARENT_CHOICES[lang],
        "profiles": L.PARENT_PROFILE_TEXTS[lang],
        **L.PARENT_FORMATS[lang],
    }


def rest(lang):
    return {"sounds": {"titles": [phrase(lang, "rest_time")]}, "sounds_vol": {}}


def documents():
    docs = {"Splash": splash(), "Mainmenu": mainmenu(), "Stickers": stickers(), "Profiles": profiles()}
    for lang in L.LANGS:
        docs[f"{lang}Alphabet"] = alphabet(lang)
        docs[f"{lang}Letter"] = letters_doc(lang)
        docs[f"{lang}Puzzle"] = puzzle(lang)
        docs[f"{lang}Words"] = words_doc(lang)
        docs[f"{lang}Balloons"] = balloons(lang)
        docs[f"{lang}Read"] = read_doc(lang)
        docs[f"{lang}Tracing"] = tracing(lang)
        docs[f"{lang}Gate"] = gate(lang)
        docs[f"{lang}Parents"] = parents(lang)
        docs[f"{lang}Rest"] = rest(lang)
    return docs


def word_tables():
    lines = []
    for lang in L.LANGS:
        pages = {}
        for letter in L.ALPHABETS[lang]:
            for w in L.LETTER_PAGES[lang][letter.id]:
                pages.setdefault(w, []).append(letter.upper)
        game = set(L.GAME_WORDS[lang])
        read = set(L.READ_WORDS[lang])
        lines += [
            "",
            f"{L.DEVICE_LANGUAGES[lang][0]} ({lang}):",
            "",
            "| word | picture | clip | letter page | words game | reading |",
            "|---|---|---|---|---|---|",
        ]
        for w in sorted(L.WORDS[lang].values(), key=lambda w: w.text):
            lines.append(
                f"| {w.text} | Words/{w.picture} | {clip(lang, 'word', w.id)} | "
                f"{', '.join(pages.get(w.id, [])) or '-'} | {'yes' if w.id in game else '-'} | "
                f"{'yes' if w.id in read else '-'} |"
            )
    lines.append("")
    return "\n".join(lines)


def update_readme():
    readme = CONTENT / "README.md"
    text = readme.read_text(encoding="utf-8")
    begin = text.index("<!-- words:begin")
    begin = text.index("\n", begin) + 1
    end = text.index("<!-- words:end -->")
    readme.write_text(text[:begin] + word_tables() + text[end:], encoding="utf-8")


def main():
    out = CONTENT / "JSON"
    out.mkdir(parents=True, exist_ok=True)
    for name, doc in documents().items():
        text = json.dumps(doc, ensure_ascii=False, indent=2) + "\n"
        (out / f"{name}.json").write_text(text, encoding="utf-8")
        print(f"wrote content/JSON/{name}.json")
    update_readme()
    print("wrote the word tables of content/README.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())

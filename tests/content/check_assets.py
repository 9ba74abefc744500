#!/usr/bin/env python3
"""Checks the generated content against the documents and the catalogue.

Usage: check_assets.py [CONTENT_DIR] [--lexicon RECIPE_DIR] [--app ALPHABET]
  CONTENT_DIR   default: the repository's content/
  RECIPE_DIR    the folder of lexicon.py and stress.py, default: the repository's tools/content/
  ALPHABET      the built app, whose `--check-content` checks every document against its kind's
                schema (app/document_schemas.cpp); its findings are this check's too

Prints one line per fault ("FAULT: where: what") and a closing "N passed, N failed" line;
exits 1 when anything is wrong. Needs sox, ffmpeg, espeak-ng and ImageMagick.
"""

import importlib
import json
import math
import os
import re
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor
from pathlib import Path

import teach

# Parallel measures: ALPHABET_JOBS caps them on a shared machine.
WORKERS = int(os.environ.get("ALPHABET_JOBS") or os.cpu_count() or 2)

ALPHABETS = {
    "en": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "ru": "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
}
RUSSIAN_SPEAKING = {"Russian", "Ukrainian", "Belarusian"}
SYSTEM_LANGUAGES = (
    "Afrikaans Arabic Basque Belarusian Bulgarian Catalan Chinese Czech Danish Dutch English "
    "Estonian Faroese Finnish French German Greek Hebrew Hungarian Icelandic Indonesian Italian "
    "Japanese Korean Latvian Lithuanian Norwegian Polish Portuguese Romanian Russian "
    "SerboCroatian Slovak Slovenian Spanish Swedish Thai Turkish Ukrainian Vietnamese "
    "ChineseSimplified ChineseTraditional Unknown"
).split()
EFFECTS = ("crystal", "correct", "wrong", "ballhlop", "fanfare", "trace_off")
# The settled stroke orders: letter by letter, the kinds of its strokes in the order written.
STROKE_ORDER = Path(__file__).with_name("stroke_order.tsv")
NAME = re.compile(r"^[a-z0-9_]+$")

# Picture sizes as the catalogue (content/README.md) gives them: (pattern, width, height); a
# width of None is the picture's own (the letters words are written with).
SIZES = [
    (r"UI/bg_(splash|menu|alphabet|letter|puzzle|words|balloons|tracing|album|parents|rest)", 1280, 720),
    (r"UI/(home|next|prev|play|stop|lang_en|lang_ru|hand|pencil|ear|lock|close|minus|plus)", 120, 120),
    (r"UI/key_[0-9]", 116, 120),
    (r"UI/lang_ring", 140, 140),
    (r"UI/option(_on)?", 240, 76),
    (r"UI/panel", 772, 500),
    (r"UI/white", 8, 8),
    (r"UI/sleepy", 300, 300),
    (r"UI/mark_(empty|full)", 48, 48),
    (r"UI/album", 96, 96),
    (r"UI/report_tile", 96, 96),
    (r"UI/profile_tile", 240, 240),
    (r"UI/report_bar", 32, 32),
    (r"UI/mastery_(dot|ring|star)", 32, 32),
    (r"UI/caption_band", 1200, 120),
    (r"UI/digit_[0-9]", 36, 52),
    (r"UI/(en|ru)/report_legend", 640, 56),
    (r"UI/(en|ru)/report_caption", 480, 44),
    (r"UI/(en|ru)/report_counts", 270, 230),
    (r"UI/(en|ru)/report_words", 380, 48),
    (r"UI/confetti", 16, 24),
    (r"Stickers/[a-z0-9_]+", 150, 150),
    (r"UI/item_(puzzle|balloons|tracing)", 260, 260),
    (r"UI/trace_(dot|arrow)", 80, 80),
    (r"UI/trace_star", 48, 48),
    (r"UI/(en|ru)/item_(alphabet|words|read)", 260, 260),
    (r"UI/card_board", 100, 120),
    (r"UI/apple", 130, 130),
    (r"UI/slot", 150, 170),
    (r"UI/frame_word", 380, 380),
    (r"UI/frame_(target|piece)", 220, 220),
    (r"UI/burst", 200, 200),
    (r"UI/sticker[123]", 130, 130),
    (r"UI/particle", 24, 24),
    (r"UI/icon", 512, 512),
    (r"UI/glow", 300, 300),
    (r"UI/word_pill", 320, 80),
    (r"Ink/(en|ru)/(upper|lower)_[a-z]+", None, 150),
    (r"UI/(en|ru)/logo", 600, 200),
    (r"UI/(en|ru)/title_no_words", 640, 110),
    (r"Balloons/b([1-9]|1[01])", 150, 256),
    (r"Balloons/cloud", 140, 95),
    (r"Letters/(en|ru)/(upper|lower|pair)_[a-z]+", 320, 320),
    (r"Tracing/(en|ru)/(outline_)?(upper|lower)_[a-z]+", 320, 320),
    (r"Letter/(en|ru)/(pair|upper|lower)_[a-z]+", 420, 300),
    (r"Letter/(en|ru)/[a-z0-9_]+", 240, 240),
    (r"Words/[a-z0-9_]+", 300, 300),
]
REQUIRED_PICTURES = (
    [f"UI/bg_{n}" for n in "splash menu alphabet letter puzzle words balloons album tracing".split()]
    + [f"UI/{n}" for n in "mark_empty mark_full album confetti report_tile report_bar profile_tile".split()]
    + [f"UI/{n}" for n in "mastery_dot mastery_ring mastery_star caption_band".split()]
    + [f"UI/digit_{d}" for d in range(10)]
    + [f"UI/{lang}/report_{n}" for lang in ALPHABETS for n in ("legend", "caption", "counts", "words")]
    + [f"UI/{n}" for n in "home next prev play stop lang_en lang_ru hand card_board apple slot "
       "frame_word frame_target frame_piece burst sticker1 sticker2 sticker3 particle icon "
       "pencil trace_dot trace_arrow trace_star "
       "lock close minus plus option option_on panel white sleepy bg_parents bg_rest".split()]
    + [f"UI/key_{d}" for d in range(10)]
    + [f"UI/item_{n}" for n in "puzzle balloons tracing".split()]
    + [f"UI/{lang}/{n}" for lang in ALPHABETS for n in ("logo", "title_no_words", "item_alphabet", "item_words", "item_read")]
    + [f"Balloons/b{k}" for k in range(1, 12)]
    + ["Balloons/cloud"]
)

APPLE_X, APPLE_Y, APPLE_GAP = (-120, 560), (-60, 300), 150
INK_ALPHA, INK_REACH = 128, 2  # a stroke point lies on ink this opaque, or this many pixels from it


class Checker:
    def __init__(self, root, recipe, app=None):
        self.root = root.resolve()
        self.recipe = recipe
        self.app = app
        self.passed = 0
        self.faults = []

    def check(self, ok, where, what):
        if ok:
            self.passed += 1
        else:
            self.faults.append(f"FAULT: {where}: {what}")
        return ok

    # --- resources -------------------------------------------------------------------

    def resource(self, path, ext):
        """The file of a resource path, or None when the path would leave the content root."""
        if not isinstance(path, str) or not path or path.startswith("/") or "\\" in path:
            return None
        if any(part in ("", ".", "..") for part in path.split("/")):
            return None
        file = (self.root / f"{path}.{ext}").resolve()
        return file if file.is_relative_to(self.root) else None

    def picture(self, where, path):
        file = self.resource(path, "png")
        if self.check(file is not None, where, f"picture path {path!r} leaves the content root"):
            self.check(file.is_file(), where, f"picture {path!r} does not exist")

    def sound(self, where, name):
        if not isinstance(name, str):
            self.check(False, where, f"sound name {name!r} is not a text")
            return
        clip, _, vol = name.partition(":")
        if vol:
            try:
                ok = 0 <= float(vol) <= 1
            except ValueError:
                ok = False
            self.check(ok, where, f"sound {name!r}: volume is not a number from 0 to 1")
        if self.check(bool(NAME.match(clip)), where, f"sound name {clip!r} is not [a-z0-9_]"):
            self.check((self.root / "Sounds" / f"{clip}.ogg").is_file(), where, f"sound {clip!r} does not exist")

    # --- generated files -------------------------------------------------------------

    def clips(self):
        files = sorted((self.root / "Sounds").glob("*.ogg"))
        if not self.check(bool(files), "Sounds", "no clips (run tools/content/make_content.sh)"):
            return
        for name in EFFECTS:
            self.check((self.root / "Sounds" / f"{name}.ogg").is_file(), "Sounds", f"effect {name!r} missing")
        with ThreadPoolExecutor(WORKERS) as pool:
            for file, facts in zip(files, pool.map(clip_facts, files)):
                self.clip(file, facts)

    def clip(self, file, facts):
        where = f"Sounds/{file.name}"
        self.check(bool(NAME.match(file.stem)), where, "file name is not [a-z0-9_]")
        if not self.check(facts is not None, where, "not a readable sound file"):
            return
        seconds, rate, channels, peak = facts
        self.check(0.1 < seconds < 6, where, f"lasts {seconds:.3f} s (must be over 0.1 s and under 6 s)")
        self.check(peak < 0.999, where, f"peak {peak:.4f} reaches full scale")
        self.check(channels == 1, where, f"{channels} channels (must be mono)")
        self.check(rate in (22050, 44100), where, f"{rate} Hz (must be 22050 or 44100)")

    def pictures(self):
        base = self.root / "Pictures"
        files = sorted(base.rglob("*.png"))
        if not self.check(bool(files), "Pictures", "no pictures (run tools/content/make_content.sh)"):
            return
        names = {f.relative_to(base).with_suffix("").as_posix() for f in files}
        for name in REQUIRED_PICTURES:
            self.check(name in names, "Pictures", f"{name} missing")
        catalogue = (self.root / "README.md").read_text(encoding="utf-8")
        inside = [f for f in files if f.resolve().is_relative_to(self.root)]
        for file in sorted(set(files) - set(inside)):
            self.check(False, f"Pictures/{file.relative_to(base)}", "links out of the content root")
        files = inside
        facts = picture_facts(files)
        try:
            listed = json.loads((base / "sizes.json").read_text(encoding="utf-8"))["sizes"]
        except (OSError, ValueError, KeyError) as e:
            self.check(False, "Pictures/sizes.json", f"unreadable: {e}")
            listed = {}
        for file in files:
            name = file.relative_to(base).with_suffix("").as_posix()
            if name.endswith("@2x"):
                one = base / (name[: -len("@2x")] + ".png")
                self.sharp_file(name, facts.get(file), facts.get(one))
            else:
                self.picture_file(name, facts.get(file), catalogue, listed.get(f"Pictures/{name}"))

    def picture_file(self, name, facts, catalogue, listed):
        """A picture is stored at the size scenes draw it, not its catalogue size; its size in
        canvas units (sizes.json) is the catalogue's, and its pixels keep that shape."""
        where = f"Pictures/{name}.png"
        self.check(bool(NAME.match(name.rsplit("/", 1)[-1])), where, "file name is not [a-z0-9_]")
        if not self.check(facts is not None, where, "does not open as a picture"):
            return
        width, height, has_alpha, alpha_max = facts
        # A picture without alpha is opaque by design: the recipe stores only those so.
        if has_alpha:
            self.check(alpha_max > 0, where, "fully transparent")
        size = next(((w, h) for pattern, w, h in SIZES if re.fullmatch(pattern, name)), None)
        if self.check(size is not None, where, "not in the catalogue's list of sizes"):
            if listed is None:
                # Not resized by the recipe: the app sizes it by its pixels, the catalogue's.
                want = (size[0] or width, size[1])
                self.check((width, height) == want, where,
                           f"{width} x {height}, the catalogue says {size[0] or 'any'} x {size[1]}")
            else:
                want = (size[0] or listed[0], size[1])
                self.check(tuple(listed) == want, where,
                           f"Pictures/sizes.json says {listed[0]} x {listed[1]}, the catalogue {size[0] or 'any'} x {size[1]}")
                # Stored at the size scenes draw it: the catalogue's shape.
                scale = width / want[0]
                self.check(abs(height - size[1] * scale) <= 1.5, where,
                           f"{width} x {height} is not the shape of {want[0]} x {size[1]}")
        if name.startswith("Words/"):
            self.check(f"| {name} |" in catalogue, where, "word picture not listed in content/README.md")

    def listed_size(self, path):
        """A picture's size in canvas units from Pictures/sizes.json, or None."""
        if not hasattr(self, "_listed"):
            try:
                self._listed = json.loads((self.root / "Pictures" / "sizes.json").read_text(encoding="utf-8"))["sizes"]
            except (OSError, ValueError, KeyError):
                self._listed = {}
        size = self._listed.get(path)
        return tuple(size) if size else None

    def sharp_file(self, name, facts, one):
        where = f"Pictures/{name}.png"
        if not self.check(facts is not None and one is not None, where, "unreadable, or no 1x picture beside it"):
            return
        self.check(abs(facts[0] - 2 * one[0]) <= 1 and abs(facts[1] - 2 * one[1]) <= 1, where,
                   f"{facts[0]} x {facts[1]}, not twice its 1x picture's {one[0]} x {one[1]}")

    # --- documents -------------------------------------------------------------------

    def document(self, name):
        file = self.root / "JSON" / f"{name}.json"
        try:
            doc = json.loads(file.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
            self.check(False, f"JSON/{name}.json", f"unreadable: {error}")
            return None
        if not self.check(isinstance(doc, dict), f"JSON/{name}.json", "not a JSON object"):
            return None
        return doc

    def keys(self, where, obj, *keys):
        if not self.check(isinstance(obj, dict), where, "not an object"):
            return False
        missing = [k for k in keys if k not in obj]
        return self.check(not missing, where, f"missing {', '.join(missing)}")

    def sound_list(self, where, value, at_least=1):
        if self.check(isinstance(value, list) and len(value) >= at_least, where,
                      f"needs a list of at least {at_least} sound names"):
            for i, name in enumerate(value):
                self.sound(f"{where}[{i}]", name)

    def sounds_block(self, where, doc, *lists):
        if self.keys(where, doc, "sounds", "sounds_vol") and self.keys(f"{where}: sounds", doc["sounds"], *lists):
            for key in lists:
                self.sound_list(f"{where}: sounds.{key}", doc["sounds"][key])

    def stickers(self):
        doc = self.document("Stickers")
        if doc is None or not self.keys("Stickers", doc, "stickers", "sounds"):
            return
        names = set()
        for i, entry in enumerate(doc["stickers"]):
            where = f"Stickers: sticker {i + 1}"
            if not self.keys(where, entry, "name", "img", "outline"):
                continue
            self.check(entry["name"] not in names, where, f"name {entry['name']!r} twice")
            names.add(entry["name"])
            for key in ("img", "outline"):
                self.check((self.root / f"{entry[key]}.png").is_file(), where, f"{key} {entry[key]!r} does not exist")
        self.check(len(names) >= 40, "Stickers", f"{len(names)} stickers (the album needs at least 40)")
        if self.keys("Stickers: sounds", doc["sounds"], "round"):
            self.sound("Stickers: sounds.round", doc["sounds"]["round"])

    def splash(self):
        doc = self.document("Splash")
        if doc is None or not self.keys("Splash", doc, "langs"):
            return
        langs = doc["langs"]
        for name in SYSTEM_LANGUAGES:
            want = "ru" if name in RUSSIAN_SPEAKING else "en"
            self.check(langs.get(name) == want, f"Splash: langs.{name}", f"is {langs.get(name)!r}, want {want!r}")

    def alphabet(self, lang):
        where = f"{lang}Alphabet"
        doc = self.document(where)
        if doc is not None:
            self.sounds_block(where, doc, "titles")

    def letter_pages(self, lang):
        where = f"{lang}Letter"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "path", "containers", "list", "sounds_vol"):
            return
        containers = doc["containers"]
        pages = doc["list"]
        if not isinstance(pages, list):
            self.check(False, where, "list is not a list of pages")
            return
        # Pages are paired with letters in order, so a short list still has its pages checked.
        self.check(len(pages) == len(ALPHABETS[lang]), where,
                   f"list has {len(pages)} pages, the alphabet {len(ALPHABETS[lang])} letters")
        folder = f"{doc['path']}{lang}/"
        glyphs = doc.get("glyphs")
        if self.check(isinstance(glyphs, dict), where, "needs 'glyphs', the letter pictures words are written with"):
            for ch, path in glyphs.items():
                self.picture(f"{where}: glyphs.{ch}", path)
        else:
            glyphs = {}
        for n, (page, letter) in enumerate(zip(pages, ALPHABETS[lang])):
            at = f"{where}: list[{n}] ({letter})"
            if not self.keys(at, page, "items", "startsnd"):
                continue
            for piece in page["startsnd"].split(","):
                if piece:
                    self.sound(f"{at}: startsnd", piece)
            for key in ("special", "title"):
                if key in page:
                    self.check(type(page[key]) is int, at, f"{key!r} must be an integer (1, not 1.0)")
            boxes = [item.get("container") for item in page["items"] if isinstance(item, dict)]
            self.check(boxes == containers, at, f"items fill {boxes}, the containers are {containers}")
            letter_item = page["items"][0] if page["items"] else {}
            self.check(letter in str(letter_item.get("name", "")), at, "first item does not name its letter")
            self.letter_voices(at, letter_item)
            if lang == "en" and len(page["items"]) > 1:
                self.first_sound(at, letter, letter_item, page["items"][1])
            self.check(re.fullmatch(r"#[0-9a-fA-F]{6}", str(page.get("color", ""))) is not None, at,
                       "needs 'color', the page's colour as #rrggbb")
            for i, item in enumerate(page["items"]):
                self.letter_item(f"{at}: items[{i}]", item, folder, containers)
                for ch in str(item.get("word", "")).replace(" ", ""):
                    self.check(ch in glyphs, f"{at}: items[{i}]", f"word {item['word']!r}: no letter picture for {ch!r}")

    def letter_voices(self, where, entry):
        """A letter is said by its name ("snd") and by its sound ("sound"), two clips."""
        if self.keys(where, entry, "snd", "sound"):
            self.sound(where, entry["sound"])
            self.check(entry["snd"] != entry["sound"], where, "its name and its sound are the same clip")

    def first_sound(self, where, letter, letter_item, word_item):
        """An English page's first picture starts with the sound its letter usually makes, as
        the lexicon's table of first sounds gives it (a letter whose sound starts no common word
        only needs a word that holds it)."""
        letter_id = str(letter_item.get("snd", "")).removeprefix("en_letter_")
        word = str(word_item.get("snd", "")).partition(":")[0].removeprefix("en_word_")
        if letter_id in self.recipe.lexicon.SOUND_STARTS_NO_WORD:
            text = self.recipe.lexicon.WORDS["en"][word].text if word in self.recipe.lexicon.WORDS["en"] else ""
            self.check(letter in text, where, f"first word {word!r} does not hold {letter!r}")
            return
        said = self.recipe.lexicon.LETTER_SOUNDS["en"].get(letter_id, ("", ""))[0].split("|")[0].split()
        starts = self.recipe.lexicon.EN_FIRST_SOUNDS.get(word)
        if self.check(starts is not None, where, f"first word {word!r} has no first sound in the lexicon's table"):
            starts = starts.split()
            self.check(said[: len(starts)] == starts, where,
                       f"first word {word!r} starts with {' '.join(starts)!r}, not the letter's sound {' '.join(said)!r}")

    def letter_item(self, where, item, folder, containers):
        if not self.keys(where, item, "name", "container", "snd"):
            return
        self.check(item["container"] in containers, where, f"container {item['container']!r} is not listed")
        self.sound(where, item["snd"])
        if "img" in item:
            self.picture(where, folder + item["img"])
        for j, extra in enumerate(item.get("items", [])):
            if self.keys(f"{where}: items[{j}]", extra, "container", "img"):
                self.picture(f"{where}: items[{j}]", folder + extra["img"])

    def puzzle(self, lang):
        where = f"{lang}Puzzle"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "items"):
            return
        self.sounds_block(where, doc, "titles", "valid")
        items = doc["items"]
        self.check(len(items) >= 3, where, "needs at least 3 items")
        for i, item in enumerate(items):
            at = f"{where}: items[{i}]"
            if not self.keys(at, item, "letter", "images"):
                continue
            if self.keys(f"{at}: letter", item["letter"], "name", "img", "scale", "pos", "snd"):
                self.picture(f"{at}: letter", item["letter"]["img"])
                self.sound(f"{at}: letter", item["letter"]["snd"])
                self.letter_voices(f"{at}: letter", item["letter"])
            self.check(len(item["images"]) >= 1, at, "needs at least one image")
            for j, image in enumerate(item["images"]):
                if self.keys(f"{at}: images[{j}]", image, "img", "scale", "pos", "snd"):
                    self.picture(f"{at}: images[{j}]", image["img"])
                    self.sound(f"{at}: images[{j}]", image["snd"])

    def words(self, lang):
        where = f"{lang}Words"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "path", "words", "letters", "apples"):
            return
        self.sounds_block(where, doc, "titles", "valid")
        if self.keys(f"{where}: sounds", doc.get("sounds"), "eto_slovo"):
            self.sound(f"{where}: sounds.eto_slovo", doc["sounds"]["eto_slovo"])
        path = doc["path"].replace("{0}", lang)
        letters = {}
        for i, entry in enumerate(doc["letters"]):
            at = f"{where}: letters[{i}]"
            if self.keys(at, entry, "name", "img", "pos", "snd1", "snd"):
                letters.setdefault(entry["name"], entry)
                self.picture(at, path + entry["img"])
                self.sound(at, entry["snd1"])
                self.sound(at, entry["snd"])
                self.letter_voices(at, entry)
        used = set()
        self.check(len(doc["words"]) >= 30, where, f"only {len(doc['words'])} words (at least 30)")
        for i, word in enumerate(doc["words"]):
            at = f"{where}: words[{i}]"
            if not self.keys(at, word, "text", "img", "scale", "pos", "snd"):
                continue
            text = word["text"]
            self.check(2 <= len(text) <= 7, at, f"{text!r} has {len(text)} letters (2 to 7)")
            self.check(text == text.upper(), at, f"{text!r} is not in capitals")
            for ch in text:
                self.check(ch in letters, at, f"{text!r}: no letter entry for {ch!r}")
            used.update(text)
            self.picture(at, path + word["img"])
            self.sound(at, word["snd"])
        for letter in ALPHABETS[lang]:
            self.check(letter in letters, where, f"no letter entry for {letter!r}")
            self.check(letter in used, where, f"no word uses the letter {letter!r}")
        self.apples(where, doc["apples"])

    # Words whose letters' sounds run together into the word as said: in Russian no consonant
    # softened by the letter after it, none voiced at the end; in English no letter twice running
    # (one sound each).
    SOFTENING, VOICED = set("ЕЁИЮЯЬ"), set("БВГДЖЗ")

    def read(self, lang):
        where = f"{lang}Read"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "path", "words", "letters", "sounds"):
            return
        self.sounds_block(where, doc, "titles", "valid")
        path = doc["path"].replace("{0}", lang)
        sounds = {}
        for i, entry in enumerate(doc["letters"]):
            at = f"{where}: letters[{i}]"
            if self.keys(at, entry, "name", "img", "snd", "sound"):
                sounds[entry["name"]] = entry["sound"]
                self.picture(at, path + entry["img"])
                self.letter_voices(at, entry)
        self.check(len(doc["words"]) >= 20, where, f"only {len(doc['words'])} words (at least 20)")
        pictures = set()
        for i, word in enumerate(doc["words"]):
            at = f"{where}: words[{i}]"
            if not self.keys(at, word, "text", "img", "snd"):
                continue
            text = word["text"]
            for ch in text:
                if self.check(ch in sounds, at, f"{text!r}: no letter entry for {ch!r}"):
                    self.sound(at, sounds[ch])
            self.picture(at, path + word["img"])
            self.sound(at, word["snd"])
            self.check(word["img"] not in pictures, at, f"{text!r}: another word has its picture")
            pictures.add(word["img"])
            if lang == "ru":
                soft = [a for a, b in zip(text, text[1:]) if b in self.SOFTENING and a not in "АОУЫЭЕЁИЮЯ"]
                self.check(not soft, at, f"{text!r}: a consonant softened by the letter after it")
                self.check(text[-1] not in self.VOICED, at, f"{text!r}: a voiced consonant at the end")
            else:
                self.check(all(a != b for a, b in zip(text, text[1:])), at, f"{text!r}: a letter twice running")

    def apples(self, where, layouts):
        self.check(len(layouts) >= 6, where, f"{len(layouts)} apple layouts (at least 6)")
        for i, layout in enumerate(layouts):
            at = f"{where}: apples[{i}]"
            try:
                points = [tuple(float(v) for v in p.replace("(", "").replace(")", "").split(",")) for p in layout]
            except (AttributeError, ValueError):
                self.check(False, at, "a position is not 'x,y'")
                continue
            self.check(len(points) == 7, at, f"{len(points)} apples (exactly 7)")
            for x, y in points:
                inside = APPLE_X[0] <= x <= APPLE_X[1] and APPLE_Y[0] <= y <= APPLE_Y[1]
                self.check(inside, at, f"apple at {x:g},{y:g} is outside the tree")
            gap = min((math.dist(p, q) for k, p in enumerate(points) for q in points[k + 1:]), default=APPLE_GAP)
            self.check(gap >= APPLE_GAP, at, f"two apples only {gap:.0f} apart (at least {APPLE_GAP})")

    def balloons(self, lang):
        where = f"{lang}Balloons"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "path"):
            return
        self.sounds_block(where, doc, "titles", "valid")
        path = doc["path"].replace("{0}", lang)
        for name in [f"b{k}" for k in range(1, 12)] + ["cloud"]:
            self.picture(where, path + name)

    def strokes(self, lang):
        where = f"{lang}Strokes"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "path", "letters"):
            return
        entries = doc["letters"]
        if not self.check(isinstance(entries, list), where, "letters is not a list"):
            return
        wanted = [ch for letter in ALPHABETS[lang] for ch in (letter, letter.lower())]
        named = [e.get("name") if isinstance(e, dict) else None for e in entries]
        for ch in wanted:
            self.check(ch in named, where, f"no strokes for {ch!r}")
        if set(wanted) <= set(named):
            self.check(named == wanted, where, "letters are not in alphabet order, each capital before its small letter")
        pictures = {}
        for i, entry in enumerate(entries):
            at = f"{where}: letters[{i}] ({named[i]})"
            if not self.keys(at, entry, "name", "img", "width", "strokes"):
                continue
            self.check(entry["name"] in wanted, at, "not a letter of the alphabet")
            width = entry["width"]
            self.check(type(width) is int and width > 0, at, "width must be a positive whole number")
            file = self.resource(f"{doc['path']}{entry['img']}", "png")
            self.picture(at, f"{doc['path']}{entry['img']}")
            if file is not None and file.is_file():
                # Strokes are in the picture's canvas units: its sharpest file at that size.
                sharp = file.with_name(file.stem + "@2x.png")
                pictures[i] = (sharp if sharp.is_file() else file, self.listed_size(f"{doc['path']}{entry['img']}"))
        self.stroke_pictures(where, entries)
        with ThreadPoolExecutor(WORKERS) as pool:
            planes = dict(zip(pictures, pool.map(lambda p: alpha_plane(*p), pictures.values())))
        for i, plane in planes.items():
            at = f"{where}: letters[{i}] ({named[i]})"
            if self.check(plane is not None, at, "its picture does not open"):
                self.letter_strokes(at, entries[i]["strokes"], plane)
        orders = stroke_orders(lang)
        for i, entry in enumerate(entries):
            if isinstance(entry, dict) and entry.get("name") in orders and isinstance(entry.get("strokes"), list):
                self.stroke_order(f"{where}: letters[{i}] ({named[i]})", entry["strokes"], orders[entry["name"]])

    def stroke_pictures(self, where, entries):
        """A capital's strokes lie on upper_<id>, its small letter's on lower_<id>, each id once."""
        imgs = {e["name"]: e["img"] for e in entries if isinstance(e, dict) and isinstance(e.get("img"), str)}
        ids = set()
        for upper in [n for n in imgs if n.isupper()]:
            lower = upper.lower()
            letter_id = imgs[upper].removeprefix("upper_")
            self.check(imgs[upper].startswith("upper_") and letter_id not in ids, where,
                       f"{upper!r} is drawn on {imgs[upper]!r}, not a capital's picture of its own")
            ids.add(letter_id)
            if lower in imgs:
                self.check(imgs[lower] == f"lower_{letter_id}", where,
                           f"{lower!r} is drawn on {imgs[lower]!r}, its capital on {imgs[upper]!r}")

    def stroke_order(self, where, strokes, kinds):
        """The letter's strokes are as many as its line of stroke_order.tsv says, each of its kind."""
        if not self.check(len(strokes) == len(kinds), where,
                          f"has {len(strokes)} strokes, the settled order {len(kinds)} ({' '.join(kinds)})"):
            return
        for n, (stroke, kind) in enumerate(zip(strokes, kinds), 1):
            points = [p for p in stroke if isinstance(p, list) and len(p) == 2]
            self.check(len(points) >= 2 and stroke_is(kind, points), f"{where}: stroke {n}",
                       f"is not {STROKE_KINDS.get(kind, kind)}")

    def letter_strokes(self, where, strokes, plane):
        """Every stroke has two or more points, no point twice in a row, all on the letter's ink."""
        if not self.check(isinstance(strokes, list) and strokes, where, "has no strokes"):
            return
        w, h, _ = plane
        for n, stroke in enumerate(strokes, 1):
            at = f"{where}: stroke {n}"
            if not self.check(isinstance(stroke, list) and stroke, at, "is empty"):
                continue
            self.check(len(stroke) >= 2, at, f"has {len(stroke)} point (at least 2)")
            for k, point in enumerate(stroke):
                whole = isinstance(point, list) and len(point) == 2 and all(type(c) is int for c in point)
                if not self.check(whole and 0 <= point[0] < w and 0 <= point[1] < h, at,
                                  f"point {k + 1} {point!r} is not two whole numbers inside the picture"):
                    continue
                self.check(k == 0 or point != stroke[k - 1], at, f"repeats point {point!r}")
                self.check(on_ink(plane, *point), at, f"point {point!r} is off the ink")

    def tracing(self, lang):
        """Every letter of the alphabet, in order, with its clip, its ink and, for both cases,
        strokes and an outline picture."""
        where = f"{lang}Tracing"
        doc = self.document(where)
        if doc is None or not self.keys(where, doc, "strokes", "outline", "letters", "sounds"):
            return
        self.sounds_block(where, doc, "titles", "valid")
        if isinstance(doc["sounds"], dict):
            self.sound(where, doc["sounds"].get("done", ""))
        strokes = self.document(str(doc["strokes"]).removeprefix("JSON/"))
        entries = strokes.get("letters", []) if isinstance(strokes, dict) else []
        by_name = {e.get("name"): e for e in entries if isinstance(e, dict)}
        letters = doc["letters"]
        if not self.check(isinstance(letters, list), where, "letters is not a list"):
            return
        uppers = [e.get("upper") if isinstance(e, dict) else None for e in letters]
        self.check(uppers == list(ALPHABETS[lang]), where, "letters are not the alphabet in order")
        for i, e in enumerate(letters):
            at = f"{where}: letters[{i}] ({uppers[i]})"
            if not self.keys(at, e, "upper", "lower", "snd", "sound", "ink"):
                continue
            self.sound(at, e["snd"])
            self.sound(at, e["sound"])
            ink = e["ink"]
            self.check(isinstance(ink, list) and len(ink) == 3 and all(
                isinstance(c, (int, float)) and 0 <= c <= 1 for c in ink), at, "ink must be [r, g, b] in 0..1")
            for ch in (e["upper"], e["lower"]):
                entry = by_name.get(ch)
                if self.check(entry is not None, at, f"no strokes for {ch!r} in {doc['strokes']}") and "img" in entry:
                    self.picture(at, f"{strokes['path']}{doc['outline']}{entry['img']}")

    # --- what the child sees and hears (teach.py measures) -----------------------------

    def contrast(self):
        """Every letter picture against every ground a scene puts it on, on the pixels, and
        inside that ground."""
        jobs = teach.letter_placements(self.root, self.document)
        with ProcessPoolExecutor(WORKERS) as pool:
            for job, result in zip(jobs, pool.map(teach.measure_contrast, jobs)):
                where = f"contrast: {job.letter} on {job.ground} ({job.scene})"
                if not self.check(result is not None, where, "the letter or its ground does not render"):
                    continue
                self.check(result["outside"] == 0, f"placement: {job.letter} on {job.ground} ({job.scene})",
                           f"{result['outside']} of the letter's pixels lie off its ground or on its edge (it keeps "
                           f"{teach.EDGE_CLEARANCE} px inside)")
                for part, need in (("outline", teach.OUTLINE_CONTRAST), ("fill", teach.FILL_CONTRAST)):
                    got = result[part]
                    self.check(got is not None and got >= need, where,
                               f"{part} {'not found' if got is None else f'{got:.2f}:1'} against what is behind it "
                               f"(at least {need}:1 for {100 - teach.TOLERATED_PERCENT}% of its pixels)")

    def capital_heights(self):
        """No capital shrunk below its neighbours (to fit its width, or its tail)."""
        for lang in ALPHABETS:
            folder = self.root / "Pictures" / "Letters" / lang
            files = sorted(f for f in folder.glob("upper_*.png") if not f.stem.endswith("@2x"))
            with ThreadPoolExecutor(WORKERS) as pool:
                heights = dict(zip(files, pool.map(teach.ink_height, files)))
            known = sorted(h for h in heights.values() if h)
            if not known:
                continue
            usual = known[len(known) // 2]
            for file, h in heights.items():
                self.check(h is not None and h >= teach.CAPITAL_HEIGHT * usual, f"Pictures/Letters/{lang}/{file.name}",
                           f"the capital is {h} px tall, less than {teach.CAPITAL_HEIGHT:.0%} of the usual {usual} px")

    def loudness(self):
        """Every clip within the tolerance of its loudness target (lexicon.py)."""
        files = sorted((self.root / "Sounds").glob("*.ogg"))
        with ThreadPoolExecutor(WORKERS) as pool:
            for file, lufs in zip(files, pool.map(teach.loudness, files)):
                target = self.recipe.lexicon.EFFECT_LOUDNESS.get(file.stem, self.recipe.lexicon.VOICE_LOUDNESS)
                off = None if lufs is None else lufs - target
                self.check(off is not None and abs(off) <= self.recipe.lexicon.LOUDNESS_TOLERANCE, f"Sounds/{file.name}",
                           f"loudness {'unmeasurable' if lufs is None else f'{lufs:.1f} LUFS'}, the target is "
                           f"{target:g} LUFS +- {self.recipe.lexicon.LOUDNESS_TOLERANCE:g} LU")

    def stress_marks(self):
        """Every Russian text the recipe speaks, marked for stress and read as marked by the
        recipe's Russian voice (ALPHABET_RU_VOICE, as for tools/content/make_content.sh)."""
        lex, stress = self.recipe.lexicon, self.recipe.stress
        voice = os.environ.get("ALPHABET_RU_VOICE") or "festival"
        texts = teach.russian_texts(lex)
        for clip, text, problem in stress.problems(texts, voice, lex.PHONEMES):
            self.check(False, f"stress: {clip}", f"{text!r}: {problem}")
        for clip, _ in texts:
            self.check(True, f"stress: {clip}", "")

    def schemas(self):
        """The documents' keys, kinds, pictures and sounds, as the app's own checker reads them."""
        if self.app is None:
            return
        done = subprocess.run([str(self.app), "--check-content", str(self.root)], capture_output=True, text=True)
        lines = done.stdout.splitlines()
        for line in lines[:-1]:
            self.check(False, "checker", line)
        self.check(done.returncode == 0 or len(lines) > 1, "checker",
                   f"--check-content failed without a finding: {done.stderr.strip()}")

    def run(self):
        self.schemas()
        self.clips()
        self.pictures()
        self.contrast()
        self.capital_heights()
        self.loudness()
        self.stress_marks()
        self.splash()
        self.document("Mainmenu")
        self.stickers()
        for lang in ALPHABETS:
            self.alphabet(lang)
            self.letter_pages(lang)
            self.puzzle(lang)
            self.words(lang)
            self.balloons(lang)
            self.read(lang)
            self.strokes(lang)
            self.tracing(lang)
        return self


def clip_facts(file):
    """(seconds, rate, channels, peak) of a sound file, or None when sox cannot read it."""
    try:
        out = subprocess.run(["sox", "-V3", str(file), "-n", "stat"], capture_output=True, text=True, check=True).stderr
    except (OSError, subprocess.CalledProcessError):
        return None
    field = lambda key: re.search(rf"^{key}\s*:\s*(\S+)", out, re.M).group(1)
    try:
        rate = int(field("Sample Rate"))
        channels = int(field("Channels"))
        seconds = float(field(r"Length \(seconds\)"))
        peak = max(abs(float(field("Maximum amplitude"))), abs(float(field("Minimum amplitude"))))
    except (AttributeError, ValueError):
        return None
    return seconds, rate, channels, peak


def picture_facts(files):
    """{file: (width, height, has alpha, largest alpha 0..1)} for every file identify reads."""
    chunks = [files[i : i + 40] for i in range(0, len(files), 40)]
    facts = {}
    with ThreadPoolExecutor(WORKERS) as pool:
        for found in pool.map(identify, chunks):
            facts.update(found)
    return facts


def identify(files):
    """One identify for many files; a file it cannot read is left out of the answer."""
    run = subprocess.run(
        ["identify", "-format", "%w %h %A %[fx:maxima.a] %i\n"] + [f"png:{f}" for f in files],
        capture_output=True, text=True,
    )
    found = {}
    for line in run.stdout.splitlines():
        try:
            w, h, alpha, alpha_max, name = line.split(" ", 4)
            has_alpha = alpha != "False"
            found[Path(name)] = (int(w), int(h), has_alpha, float(alpha_max) if has_alpha else 1.0)
        except ValueError:
            continue
    return found


def alpha_plane(file, size=None):
    """(width, height, alpha bytes row by row) of a picture, scaled to size (w, h) when given,
    or None when it does not read."""
    resize = ["-resize", f"{size[0]}x{size[1]}!"] if size else []
    try:
        out = subprocess.run(["convert", f"png:{file}", *resize, "-alpha", "extract", "-depth", "8", "pgm:-"],
                             capture_output=True, check=True).stdout
        magic, w, h, depth, pixels = out.split(maxsplit=4)
        w, h = int(w), int(h)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return None
    if magic != b"P5" or depth != b"255" or len(pixels) < w * h:
        return None
    return w, h, pixels


STROKE_KINDS = {
    "|": "a stem written from the top down",
    "-": "a bar written from left to right",
    "/": "a slant down to the left",
    "\\": "a slant down to the right",
    "v": "a stroke down and up again",
    "c": "a curve begun at its top",
}


def stroke_orders(lang):
    """{letter: [kind, ...]} of the language, from stroke_order.tsv."""
    out = {}
    for line in STROKE_ORDER.read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or not line.strip():
            continue
        fields = line.split("\t")
        if fields[0] == lang:
            out[fields[1]] = fields[2].split()
    return out


def stroke_is(kind, points):
    """Whether a stroke (picture pixels, y down) is of the kind, by its ends and its extent."""
    (x0, y0), (x1, y1) = points[0], points[-1]
    dx, dy = x1 - x0, y1 - y0
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    top, bottom = min(ys), max(ys)
    wide, tall = max(xs) - min(xs), bottom - top
    if kind == "|":
        return dy > 0 and wide <= 0.5 * tall
    if kind == "-":
        return dx > 0 and tall <= 0.5 * wide
    if kind == "/":
        return dy > 0 and dx < 0
    if kind == "\\":
        return dy > 0 and dx > 0
    if kind == "v":
        rise = 0.3 * (bottom - top)
        return y0 < bottom - rise and y1 < bottom - rise
    if kind == "c":
        return y0 <= top + 0.4 * (bottom - top)
    return False


def on_ink(plane, x, y):
    """Whether the pixel (x, y), or one within INK_REACH of it, is ink."""
    w, h, alpha = plane
    for dy in range(-INK_REACH, INK_REACH + 1):
        for dx in range(-INK_REACH, INK_REACH + 1):
            px, py = x + dx, y + dy
            if dx * dx + dy * dy <= INK_REACH * INK_REACH and 0 <= px < w and 0 <= py < h:
                if alpha[py * w + px] >= INK_ALPHA:
                    return True
    return False

class Recipe:
    """The lexicon and the stress rules of a recipe folder (a test may point at a broken copy)."""

    def __init__(self, folder):
        sys.path.insert(0, str(folder))
        self.lexicon = importlib.import_module("lexicon")
        self.stress = importlib.import_module("stress")


def main(argv):
    args = argv[1:]
    repo = Path(__file__).resolve().parents[2]
    recipe = repo / "tools" / "content"
    if "--lexicon" in args:
        at = args.index("--lexicon")
        recipe = Path(args[at + 1])
        del args[at : at + 2]
    app = None
    if "--app" in args:
        at = args.index("--app")
        app = Path(args[at + 1])
        del args[at : at + 2]
    root = Path(args[0]) if args else repo / "content"
    checker = Checker(root, Recipe(recipe), app).run()
    for line in checker.faults:
        print(line)
    print(f"content: {checker.passed} passed, {len(checker.faults)} failed")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

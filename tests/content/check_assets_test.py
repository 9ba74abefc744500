#!/usr/bin/env python3
"""Shows that the content checker finds the faults it is there for.

A copy of the generated content (hard links, so it is cheap) gets one fault per case, each in
a different file or key; the checker must name every one. Run tools/content/make_content.sh
first.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CONTENT = HERE.parents[1] / "content"
RECIPE = HERE.parents[1] / "tools" / "content"
CHECKER = HERE / "check_assets.py"
APP = Path(os.environ.get("ALPHABET_APP") or HERE.parents[1] / "build" / "alphabet")
EMOJI = Path(os.environ.get("ALPHABET_CACHE") or Path.home() / ".cache/alphabet") / "npm/node_modules/fluentui-emoji/icons/modern"


def link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:  # another file system
        shutil.copy2(src, dst)


def replace(path, data):
    """Write a new file in place of a hard link, leaving the original content alone."""
    path.unlink(missing_ok=True)
    path.write_bytes(data)


def edit_json(root, name, change):
    path = root / "JSON" / f"{name}.json"
    doc = json.loads(path.read_text(encoding="utf-8"))
    change(doc)
    replace(path, json.dumps(doc, ensure_ascii=False, indent=2).encode())


def sound(root, clip, *synth):
    wav = root / f"{clip}.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "22050", "-b", "16", *synth[:2], str(wav), "synth", *synth[2:]], check=True)
    ogg = root / "Sounds" / f"{clip}.ogg"
    ogg.unlink()
    subprocess.run(["oggenc", "-Q", "-q", "4", str(wav), "-o", str(ogg)], check=True)
    wav.unlink()


def picture(root, name, *convert_args):
    path = root / "Pictures" / f"{name}.png"
    path.unlink()
    subprocess.run(["convert", *convert_args, f"PNG32:{path}"], check=True)


def edit_text(path, old, new):
    text = path.read_text(encoding="utf-8")
    assert old in text, old
    path.write_text(text.replace(old, new), encoding="utf-8")


def drop_words_with(letter):
    return lambda d: d.update(words=[w for w in d["words"] if letter not in w["text"]])


def set_word_text(i, text):
    return lambda d: d["words"][i].update(text=text)


def set_first_puzzle_image(img):
    return lambda d: d["items"][0]["images"][0].update(img=img)


def first_word(letter_index, clip):
    """The first picture of a letter page says another word."""
    return lambda d: d["list"][letter_index]["items"][1].update(snd=clip)


def letter_page_item(letter_index, item, change):
    return lambda d: change(d["list"][letter_index]["items"][item])


def apple_on_apple(d):
    d["apples"][0][1] = d["apples"][0][0]


def letter_strokes(name, change):
    """Changes the strokes of one letter of a stroke document."""
    def edit(d):
        entry = next(e for e in d["letters"] if e["name"] == name)
        entry["strokes"] = change(entry["strokes"])
    return edit


def set_letter_key(name, key, value):
    return lambda d: next(e for e in d["letters"] if e["name"] == name).update({key: value})


def drop_letter(name):
    return lambda d: d.update(letters=[e for e in d["letters"] if e["name"] != name])


def move_point(stroke, point, to):
    def change(strokes):
        strokes[stroke][point] = to
        return strokes
    return change


def set_stroke(stroke, points):
    def change(strokes):
        strokes[stroke] = points(strokes[stroke])
        return strokes
    return change


def strokes_of(lang, name, change):
    return lambda r: edit_json(r, f"{lang}Strokes", letter_strokes(name, change))


# name, how to break the copy, the fault line expected (a part of it; or several).
CASES = [
    ("missing sound", lambda r: (r / "Sounds/en_word_cat.ogg").unlink(), "sound 'en_word_cat' does not exist"),
    ("clip too long", lambda r: sound(r, "en_word_dog", "-c", "1", "7", "sine", "440", "gain", "-6"),
     "Sounds/en_word_dog.ogg: lasts 7.0"),
    ("clip too short", lambda r: sound(r, "ru_word_kot", "-c", "1", "0.05", "sine", "440", "gain", "-6"),
     "Sounds/ru_word_kot.ogg: lasts 0.0"),
    ("clip at full scale", lambda r: sound(r, "correct", "-c", "1", "0.5", "square", "300", "gain", "4"), "Sounds/correct.ogg: peak"),
    ("stereo clip", lambda r: sound(r, "wrong", "-c", "2", "0.5", "sine", "300", "gain", "-6"), "2 channels"),
    ("transparent picture", lambda r: picture(r, "UI/apple", "-size", "130x130", "xc:none"),
     "Pictures/UI/apple.png: fully transparent"),
    ("broken picture", lambda r: replace(r / "Pictures/UI/home.png", b"not a picture"),
     "Pictures/UI/home.png: does not open as a picture"),
    ("picture of the wrong size", lambda r: picture(r, "UI/slot", "-size", "100x100", "xc:red"),
     "Pictures/UI/slot.png: 100 x 100 is not the shape of 150 x 170"),
    ("missing picture", lambda r: (r / "Pictures/Balloons/b7.png").unlink(), "picture 'Pictures/Balloons/b7' does not exist"),
    ("word letter without entry", lambda r: edit_json(r, "enWords", set_word_text(0, "ÇAT")), "no letter entry for 'Ç'"),
    ("alphabet letter in no word", lambda r: edit_json(r, "ruWords", drop_words_with("Щ")), "no word uses the letter 'Щ'"),
    ("letter page missing", lambda r: edit_json(r, "enLetter", lambda d: d["list"].pop()), "list has 25 pages"),
    ("path out of the root", lambda r: edit_json(r, "enPuzzle", set_first_puzzle_image("../../etc/passwd")),
     "picture path '../../etc/passwd' leaves the content root"),
    ("link out of the root", lambda r: (r / "Pictures/Words/cat.png").unlink() or os.symlink("/etc/hostname", r / "Pictures/Words/cat.png"),
     ("picture path 'Pictures/Words/cat' leaves the content root",
      "Pictures/Words/cat.png: links out of the content root")),
    ("apples on top of each other", lambda r: edit_json(r, "enWords", apple_on_apple), "two apples only 0 apart"),
    ("letter sound missing", lambda r: (r / "Sounds/ru_sound_zh.ogg").unlink(), "sound 'ru_sound_zh' does not exist"),
    ("letter page letter without its sound", lambda r: edit_json(r, "ruLetter", letter_page_item(5, 0, lambda i: i.pop("sound"))),
     "ruLetter: list[5] (Е): missing sound"),
    ("letter said by its name twice", lambda r: edit_json(r, "ruWords", lambda d: d["letters"][2].update(sound=d["letters"][2]["snd"])),
     "ruWords: letters[2]: its name and its sound are the same clip"),
    ("first picture with another sound", lambda r: edit_json(r, "enLetter", first_word(6, "en_word_giraffe")),
     "enLetter: list[6] (G): first word 'giraffe' starts with 'jh', not the letter's sound 'g'"),
    ("first picture not in the table", lambda r: edit_json(r, "enLetter", first_word(14, "en_word_owl_x")),
     "enLetter: list[14] (O): first word 'owl_x' has no first sound"),
    ("page word without its letters", lambda r: edit_json(r, "enLetter", letter_page_item(2, 1, lambda i: i.update(word="caté"))),
     "enLetter: list[2] (C): items[1]: word 'caté': no letter picture for 'é'"),
    ("special as a float", lambda r: edit_json(r, "ruLetter", lambda d: d["list"][27].update(special=1.0)),
     "'special' must be an integer"),
    ("wrong system language", lambda r: edit_json(r, "Splash", lambda d: d["langs"].update(Ukrainian="en")),
     "Splash: langs.Ukrainian: is 'en', want 'ru'"),
    ("sound volume out of range", lambda r: edit_json(r, "enAlphabet", lambda d: d["sounds"]["titles"].append("wrong:3")),
     "volume is not a number from 0 to 1"),
    ("letters out of order", lambda r: edit_json(r, "enStrokes", lambda d: d["letters"].insert(0, d["letters"].pop(1))),
     "enStrokes: letters are not in alphabet order"),
    ("small letter on another letter's picture", lambda r: edit_json(r, "enStrokes", lambda d: d["letters"][3].update(img="lower_d")),
     "enStrokes: 'b' is drawn on 'lower_d', its capital on 'upper_b'"),
    ("letter without strokes", lambda r: edit_json(r, "ruStrokes", drop_letter("Ж")), "ruStrokes: no strokes for 'Ж'"),
    ("letter with no stroke", strokes_of("ru", "я", lambda s: []), "(я): has no strokes"),
    ("stroke off the ink", strokes_of("en", "O", move_point(0, 3, [160, 160])),
     "(O): stroke 1: point [160, 160] is off the ink"),
    ("empty stroke", strokes_of("en", "E", set_stroke(1, lambda s: [])), "(E): stroke 2: is empty"),
    ("stroke of one point", strokes_of("ru", "ш", set_stroke(0, lambda s: s[:1])), "(ш): stroke 1: has 1 point"),
    ("point twice in a row", strokes_of("en", "k", set_stroke(1, lambda s: s[:3] + s[2:])), "(k): stroke 2: repeats point"),
    ("point not two whole numbers", strokes_of("en", "z", move_point(0, 0, [10.5, 3])),
     "(z): stroke 1: point 1 [10.5, 3] is not two whole numbers"),
    ("point outside the picture", strokes_of("ru", "Ю", move_point(2, 1, [400, 20])),
     "(Ю): stroke 3: point 2 [400, 20] is not two whole numbers inside the picture"),
    ("strokes in another order than the settled one", strokes_of("ru", "Я", lambda s: [s[1], s[0], s[2]]),
     "(Я): stroke 1: is not a stem written from the top down"),
    ("a stroke written the other way", strokes_of("ru", "П", set_stroke(2, lambda s: s[::-1])),
     "(П): stroke 3: is not a bar written from left to right"),
    ("a stroke too many", strokes_of("ru", "д", lambda s: s + [s[-1][::-1]]),
     "(д): has 7 strokes, the settled order 6"),
    ("tracing letters out of order", lambda r: edit_json(r, "enTracing", lambda d: d["letters"].insert(0, d["letters"].pop(1))),
     "enTracing: letters are not the alphabet in order"),
    ("tracing ink not a colour", lambda r: edit_json(r, "ruTracing", lambda d: d["letters"][3].update(ink=[2, 0, 0])),
     "ruTracing: letters[3] (Г): ink must be [r, g, b] in 0..1"),
    ("missing outline", lambda r: (r / "Pictures/Tracing/ru/outline_lower_shch.png").unlink(),
     "picture 'Pictures/Tracing/ru/outline_lower_shch' does not exist"),

    # A letter's fill the colour of its card, and a balloon as dark as the letters' outlines.
    ("letter fill on a ground of its colour", lambda r: picture(r, "UI/card_board", "-size", "100x120", "xc:#ff8068"),
     "contrast: en a on card (alphabet board): fill 1.0"),
    ("letter fill on a puzzle frame of its colour",
     lambda r: picture(r, "UI/frame_target", "-size", "220x220", "xc:#ff8068"),
     "contrast: en A on letter frame (puzzle): fill 1.0"),
    ("letter set high on its balloon, across its outline",
     lambda r: edit_json(r, "ruWords", set_letter_key("Ё", "pos3", "0,30")),
     "placement: ru Ё on balloon b1 (balloons): "),
    ("letter outline on a dark ground", lambda r: picture(r, "Balloons/b8", "-size", "150x256", "xc:#141414"),
     "contrast: ru Б on balloon b8 (balloons): outline"),
    ("capital shrunk to fit its width", lambda r: picture(
        r, "Letters/en/upper_w", CONTENT / "Pictures/Letters/en/upper_w.png", "-resize", "76%", "-background", "none",
        "-gravity", "center", "-extent", "320x320"),
     "Pictures/Letters/en/upper_w.png: the capital is "),
    ("quiet clip", lambda r: sound(r, "en_word_sun", "-c", "1", "0.6", "sine", "300", "gain", "-30"),
     "Sounds/en_word_sun.ogg: loudness"),
]

# The same for the recipe's lexicon: a copy of tools/content gets one fault per case. The
# recipe itself refuses the same copy (its plan stops before anything is voiced).
RECIPE_CASES = [
    ("spoken text without its stress mark", lambda d: edit_text(d / "lexicon.py", '"Здо+рово!"', '"Здорово!"'),
     "ru_praise_4: 'Здорово!': 'здорово' has no stress mark"),
    ("stress mark after a consonant", lambda d: edit_text(d / "lexicon.py", '"Молоде+ц!"', '"Молод+ец!"'),
     "ru_praise_1: 'Молод+ец!': 'молодец': the stress mark does not follow a vowel"),
    # The voice reads the digit as a word of two syllables that no mark can reach.
    ("text the voice reads as other words", lambda d: edit_text(d / "lexicon.py", '"Найди+ ну+жную бу+кву!"',
                                                                '"Найди+ 2 бу+квы!"'),
     "ru_pop_title_2: 'Найди+ 2 бу+квы!': the voice reads the words 'найди два буквы'"),
]


def missing_clip(*path):
    """Names a clip that does not exist at this place of a document."""
    def change(d):
        for key in path[:-1]:
            d = d[key]
        d[path[-1]] = "no_such_clip"
    return change


# A fault in each kind of document the app reads, in its own file.
DOCUMENT_KINDS = [
    ("Splash", lambda d: d["langs"].update(English=5)),
    ("Mainmenu", lambda d: None),  # made a list below
    ("enAlphabet", missing_clip("sounds", "titles", 0)),
    ("ruLetter", missing_clip("list", 0, "items", 0, "snd")),
    ("enPuzzle", missing_clip("items", 0, "letter", "snd")),
    ("ruWords", missing_clip("words", 0, "snd")),
    ("enBalloons", missing_clip("sounds", "valid", 0)),
    ("Stickers", missing_clip("sounds", "round")),
    ("ruTracing", missing_clip("sounds", "done")),
    ("enStrokes", lambda d: d["letters"][0].update(strokes=5)),
    ("ruGate", lambda d: d["digits"].pop()),
    ("enParents", lambda d: d["choices"].pop("timeLimit")),
    ("ruRest", missing_clip("sounds", "titles", 0)),
]


def run_checker(root, recipe=RECIPE):
    return subprocess.run([sys.executable, str(CHECKER), str(root), "--lexicon", str(recipe)],
                          capture_output=True, text=True)


class CheckAssets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (CONTENT / "Sounds").is_dir() or not (CONTENT / "Pictures").is_dir():
            raise RuntimeError("no generated content: run tools/content/make_content.sh first")
        cls.tmp = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def copy(self, name):
        root = Path(self.tmp.name) / name.replace(" ", "_")
        shutil.copytree(CONTENT, root, copy_function=link_or_copy, ignore=shutil.ignore_patterns(".key"))
        return root

    def test_the_generated_content_has_no_fault(self):
        result = run_checker(CONTENT)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertRegex(result.stdout, r"content: \d+ passed, 0 failed")

    def test_every_fault_of_a_broken_copy_is_reported(self):
        # The faults sit in different files and keys, so one copy holds them all and one run
        # of the checker must name each of them.
        root = self.copy("broken")
        for _, breaks, _ in CASES:
            breaks(root)
        recipe = Path(self.tmp.name) / "recipe"
        shutil.copytree(RECIPE, recipe, ignore=shutil.ignore_patterns("__pycache__"))
        for _, breaks, _ in RECIPE_CASES:
            breaks(recipe)
        result = run_checker(root, recipe)
        self.assertEqual(result.returncode, 1, result.stdout)
        for name, _, faults in CASES + RECIPE_CASES:
            for fault in [faults] if isinstance(faults, str) else faults:
                with self.subTest(name):
                    self.assertIn(fault, result.stdout)
        plan = subprocess.run([sys.executable, str(recipe / "plan.py"), str(Path(self.tmp.name) / "build"), str(EMOJI)],
                              capture_output=True, text=True, env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
        self.assertNotEqual(plan.returncode, 0, plan.stdout)
        for name, _, fault in RECIPE_CASES:
            with self.subTest(f"recipe: {name}"):
                self.assertIn(fault, plan.stderr)

    def test_the_app_and_this_test_find_a_broken_document_of_every_kind(self):
        # This test runs the app's checker (--app) for the rules their schemas share, so the two
        # agree whatever this test checks on its own; each must name every broken document.
        self.assertTrue(APP.is_file(), f"no app at {APP} (ALPHABET_APP): build it first")
        root = self.copy("kinds")
        for name, change in DOCUMENT_KINDS:
            edit_json(root, name, change)
        replace(root / "JSON/Mainmenu.json", b"[]")
        app = subprocess.run([str(APP), "--check-content", str(root)], capture_output=True, text=True)
        test = subprocess.run([sys.executable, str(CHECKER), str(root), "--app", str(APP)],
                              capture_output=True, text=True)
        self.assertEqual((app.returncode, test.returncode), (1, 1), app.stdout + test.stdout)
        for name, _ in DOCUMENT_KINDS:
            with self.subTest(name):
                self.assertIn(f"JSON/{name}.json: ", app.stdout)
                self.assertIn(f"JSON/{name}.json: ", test.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)

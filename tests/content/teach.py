"""Measures for the content checks that concern what a child sees and hears: how well a letter
stands out on the grounds the scenes put it on and stays inside them, how loud a clip is, and
which Russian texts the recipe speaks. check_assets.py turns them into faults.
"""

import functools
import json
import math
import re
import subprocess
import sys
from collections import Counter, namedtuple
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "content"))
from clip_loudness import loudness  # noqa: E402,F401  (the recipe's measure, for the checks)

# WCAG contrast a letter needs against what is behind it: its outline draws the shape, its fill
# must not melt into the ground either. A few pixels may fall short (an apple's stem, the rim
# of a cloud at a letter's corner): the rule holds for all but the worst TOLERATED_PERCENT.
OUTLINE_CONTRAST = 3.0
FILL_CONTRAST = 1.5
TOLERATED_PERCENT = 5
LETTER_PICTURE = 320  # letter pictures are squares of this size (content/README.md)
# A letter stays this many ground pixels clear of its ground's edge, so that it never crosses
# a balloon's or an apple's outline. A landed letter rests on its cloud like a cushion and may
# reach past the cloud's bumps: the cloud is left out of this rule.
EDGE_CLEARANCE = 4
LOOSE_GROUNDS = {"cloud"}

# Where the scenes put the letters of the words document, in the ground picture's pixels
# (offsets from its centre, y up, as the games place them): see games/words/Words.cpp and
# games/balloons/Balloons.cpp. The colour stands for what shows through the ground's
# transparent parts (the tree crown behind an apple, the sky behind a balloon).
CROWN, SKY, BOARD, PUZZLE = "#52c157", "#6cc8ff", "#ffe6c8", "#b8b4f6"
BALLOON_LETTER = (0, 55)  # above the balloon picture's centre, plus the entry's "pos3"
CLOUD_LETTER = (0, -2)  # in its cloud, plus "pos3", at 0.21 of "scale_mx"
CARD_LETTER = (0, -2)  # the balloons game's card (a slot picture)

ContrastJob = namedtuple("ContrastJob", "scene letter letter_file ground ground_file ground_size backdrop size x0 y0")


@functools.lru_cache(maxsize=None)
def _listed_sizes(root):
    try:
        return json.loads((root / "Pictures" / "sizes.json").read_text(encoding="utf-8"))["sizes"]
    except (OSError, ValueError, KeyError):
        return {}


def canvas_size(root, picture, file):
    """A picture's size in canvas units (what scenes lay out with): Pictures/sizes.json's, or
    its pixels where it is not listed; (0, 0) when it does not read."""
    listed = _listed_sizes(root).get(picture)
    if listed:
        return int(listed[0]), int(listed[1])
    try:
        w, h = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", str(file)],
                                               capture_output=True, text=True, check=True).stdout.split())
        return w, h
    except (OSError, ValueError, subprocess.CalledProcessError):
        return 0, 0


def parse_pos(text):
    try:
        x, y = (float(v) for v in str(text).replace("(", "").replace(")", "").split(",")[:2])
        return x, y
    except ValueError:
        return 0.0, 0.0


def _job(root, scene, letter, letter_img, ground, ground_img, backdrop, scale, offset):
    size = max(8, round(scale * LETTER_PICTURE))
    ground_file = root / f"{ground_img}.png"
    gw, gh = canvas_size(root, ground_img, ground_file)
    cx, cy = gw / 2 + offset[0], gh / 2 - offset[1]
    # The letter from its sharpest file: the colours its artwork has, as a dense screen shows them.
    letter_file = root / f"{letter_img}@2x.png"
    if not letter_file.is_file():
        letter_file = root / f"{letter_img}.png"
    return ContrastJob(scene, letter, letter_file, ground, ground_file, (gw, gh), backdrop, size,
                       round(cx - size / 2), round(cy - size / 2))


def letter_placements(root, document):
    """One job per letter picture and ground it is shown on."""
    jobs = []
    for lang in ("en", "ru"):
        words, balloons = document(f"{lang}Words"), document(f"{lang}Balloons")
        if words is not None:
            path = words.get("path", "").replace("{0}", lang)
            bpath = (balloons or {}).get("path", "Pictures/Balloons/").replace("{0}", lang)
            for entry in words.get("letters", []):
                img = "Pictures/" + path.removeprefix("Pictures/") + entry.get("img", "")
                name = f"{lang} {entry.get('name', '?')}"
                scale, scale2 = entry.get("scale", 0.25), entry.get("scale2", 0.35)
                pos3 = parse_pos(entry.get("pos3", "0,0"))
                pos2 = parse_pos(entry.get("pos2", "0,0"))
                jobs.append(_job(root, "words", name, img, "apple", "Pictures/UI/apple", CROWN, scale, parse_pos(entry.get("pos", "0,0"))))
                jobs.append(_job(root, "words", name, img, "slot", "Pictures/UI/slot", "#ffffff", scale2, pos2))
                for k in range(1, 12):
                    off = (BALLOON_LETTER[0] + pos3[0], BALLOON_LETTER[1] + pos3[1])
                    jobs.append(_job(root, "balloons", name, img, f"balloon b{k}", f"{bpath}b{k}", SKY, scale, off))
                off = (CLOUD_LETTER[0] + pos3[0], CLOUD_LETTER[1] + pos3[1])
                jobs.append(_job(root, "balloons", name, img, "cloud", f"{bpath}cloud", SKY, 0.21 * scale2 / 0.35, off))
                jobs.append(_job(root, "balloons", name, img, "card", "Pictures/UI/slot", "#ffffff", scale2, CARD_LETTER))
        jobs += puzzle_placements(root, lang, document(f"{lang}Puzzle"))
        jobs += board_placements(root, lang)
    return jobs


def puzzle_placements(root, lang, puzzle):
    """The puzzle's letters in their frames (the frame and its letter scale together)."""
    jobs = []
    for item in (puzzle or {}).get("items", []):
        letter = item.get("letter") if isinstance(item, dict) else None
        if isinstance(letter, dict) and letter.get("img"):
            jobs.append(_job(root, "puzzle", f"{lang} {letter.get('name', '?')}", letter["img"], "letter frame",
                             "Pictures/UI/frame_target", PUZZLE, letter.get("scale", 1), parse_pos(letter.get("pos", "0,0"))))
    return jobs


def board_placements(root, lang):
    """The letters on the alphabet board's cards, as the scene file places them."""
    try:
        scene = json.loads((root / "Scenes" / f"{lang}Alphabet.json").read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return []
    jobs = []
    stack = list(scene.get("objects", []))
    while stack:
        o = stack.pop()
        stack += o.get("children", [])
        card = (o.get("image") or {}).get("src")
        if not card or not o.get("button"):
            continue
        for child in o.get("children", []):
            src = (child.get("image") or {}).get("src", "")
            if "/Letters/" in src:
                pos = child.get("pos", [0, 0])
                jobs.append(_job(root, "alphabet board", f"{lang} {src.rsplit('_', 1)[-1]}", src, "card",
                                 card, BOARD, child.get("scale", 1), (pos[0], pos[1])))
    return jobs


# Capitals are drawn at one height, a wide one narrowed rather than shrunk: none may stand
# this much shorter than the alphabet's usual capital (its ink, marks and tails included).
CAPITAL_HEIGHT = 0.92


def ink_height(file):
    """Height in pixels of a picture's ink (alpha 50% or more), or None when unreadable."""
    try:
        box = subprocess.run(["convert", str(file), "-alpha", "extract", "-threshold", "50%", "-format", "%@", "info:"],
                             capture_output=True, text=True, check=True).stdout
        return int(box.split("x")[1].split("+")[0])
    except (OSError, ValueError, IndexError, subprocess.CalledProcessError):
        return None


# ---- pixels ----

def _linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


_LIN = [_linear(c) for c in range(256)]


def luminance(r, g, b):
    return 0.2126 * _LIN[r] + 0.7152 * _LIN[g] + 0.0722 * _LIN[b]


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def _raw(args):
    return subprocess.run(["convert", *args], capture_output=True, check=True).stdout


@functools.lru_cache(maxsize=64)
def _ground(file, ground_size, backdrop, size, x0, y0):
    data = _raw([str(file), "-resize", f"{ground_size[0]}x{ground_size[1]}!", "-background", backdrop, "-flatten", "-extent", f"{size}x{size}{x0:+d}{y0:+d}",
                 "-depth", "8", "rgb:-"])
    return [luminance(data[i], data[i + 1], data[i + 2]) for i in range(0, len(data), 3)]


@functools.lru_cache(maxsize=64)
def _ground_alpha(file, ground_size, size, x0, y0):
    """The ground's opacity under the letter, shrunk by EDGE_CLEARANCE (0 where the ground
    picture ends), the ground at its size in canvas units."""
    return _raw([str(file), "-resize", f"{ground_size[0]}x{ground_size[1]}!", "-alpha", "extract", "-morphology", "Erode", f"Disk:{EDGE_CLEARANCE}",
                 "-background", "black", "-extent", f"{size}x{size}{x0:+d}{y0:+d}", "-depth", "8", "gray:-"])


@functools.lru_cache(maxsize=None)
def letter_colours(file):
    """(fill, outline) colours of a letter picture, read at its full size, where the outline
    is the colour along the edge of the letter; None when it has no two colours."""
    data = _raw([str(file), "-depth", "8", "rgba:-"])
    n = round(math.sqrt(len(data) // 4))
    colour = lambda i: (data[4 * i], data[4 * i + 1], data[4 * i + 2])
    opaque = [i for i in range(n * n) if data[4 * i + 3] >= 250]
    refs = _two_colours(Counter(colour(i) for i in opaque))
    if refs is None:
        return None

    def is_edge(i):
        x, y = i % n, i // n
        return any(not (0 <= x + dx < n and 0 <= y + dy < n) or data[4 * ((y + dy) * n + x + dx) + 3] < 128
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    votes = Counter(min(range(2), key=lambda k: _dist(colour(i), refs[k])) for i in opaque if is_edge(i))
    outline = votes.most_common(1)[0][0] if votes else 0
    return refs[1 - outline], refs[outline]


def measure_contrast(job):
    """{"outline": ratio, "fill": ratio} at the tolerated percentile, and "outside": how many
    of the letter's pixels lie off its ground or on its edge (where the ground picture is
    transparent, or within EDGE_CLEARANCE of that); None when unreadable."""
    try:
        colours = letter_colours(job.letter_file)
        letter = _raw([str(job.letter_file), "-resize", f"{job.size}x{job.size}!", "-depth", "8", "rgba:-"])
        ground = _ground(job.ground_file, job.ground_size, job.backdrop, job.size, job.x0, job.y0)
        alpha = _ground_alpha(job.ground_file, job.ground_size, job.size, job.x0, job.y0)
    except (OSError, subprocess.CalledProcessError):
        return None
    n = job.size
    if len(letter) != n * n * 4 or len(ground) != n * n or len(alpha) != n * n:
        return None
    outside = 0
    if job.ground not in LOOSE_GROUNDS:
        outside = sum(1 for i in range(n * n) if letter[4 * i + 3] >= 128 and alpha[i] < 128)
    if colours is None:
        return {"outline": None, "fill": None, "outside": outside}
    ratios = {"fill": [], "outline": []}
    for i in range(n * n):
        if letter[4 * i + 3] < 250:
            continue
        c = (letter[4 * i], letter[4 * i + 1], letter[4 * i + 2])
        d = [_dist(c, ref) for ref in colours]
        k = 0 if d[0] <= d[1] else 1
        if d[k] <= 24:  # a pixel of neither colour is a blend of the two at their border
            ratios[("fill", "outline")[k]].append(contrast(luminance(*c), ground[i]))
    return {**{part: _percentile(values) for part, values in ratios.items()}, "outside": outside}


def _dist(a, b):
    return math.dist(a, b)


def _two_colours(counts):
    """The letter's two colours: the most common one and the most common one unlike it."""
    ranked = [c for c, _ in counts.most_common()]
    if not ranked:
        return None
    first = ranked[0]
    second = next((c for c in ranked[1:] if _dist(c, first) > 60), None)
    return None if second is None else (first, second)


def _percentile(values):
    if not values:
        return None
    values = sorted(values)
    return values[min(len(values) - 1, len(values) * TOLERATED_PERCENT // 100)]


# ---- sound ----


def russian_texts(lex):
    """(clip, text) of every Russian text the recipe speaks, as the lexicon writes it."""
    texts = [(f"ru_letter_{l.id}", l.say) for l in lex.ALPHABETS["ru"]]
    texts += [(f"ru_word_{w.id}", w.say) for w in lex.WORDS["ru"].values()]
    texts += [(f"ru_{name}", text) for name, text in lex.PHRASES["ru"].items()]
    texts += [(f"ru_sound_{l}", line) for l, line in lex.LETTER_SOUND_LINES["ru"].items()]
    for l in lex.ALPHABETS["ru"]:
        first = lex.WORDS["ru"][lex.LETTER_PAGES["ru"][l.id][0]]
        texts.append((f"ru_isfor_{first.id}", lex.is_for_line("ru", l, first)))
    return texts

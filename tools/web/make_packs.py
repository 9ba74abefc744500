#!/usr/bin/env python3
"""Makes the browser page's content packs from the content folder (its PNGs and OGGs).

    make_packs.py CONTENT OUT [--cache DIR] [--jobs N]

Pictures become WebP with alpha (each one cached under DIR by the hash of its PNG and the
encoder's version and options); fonts keep only the letters of the alphabets the page writes
(Latin and Cyrillic, with their punctuation); documents and sounds go in as they are. The files are grouped
in packs the page fetches when needed:

  start      the shared documents and what the first scene (the splash) shows and plays
  shared     the rest of the shared art and sounds (menus, frames, buttons, balloons)
  LANG       a language's documents, menu and board (its letters, titles and letter sounds)
  LANG-play  the rest of what its activities show and say (letter pages, word pictures and words)
  fonts      the text's font (text is drawn in the browser's own until it is here)
  extra      pictures no language refers to

The page draws the 1x pictures (sized for a 1280 x 720 canvas) on every screen: their @2x copies
stay out of the packs, so a dense screen's download and decoded memory are a small one's.
Pictures/sizes.json goes in the first pack, so the splash's pictures already take their sizes.

The packs follow the folder's layout, so a new file falls into its pack by rule: the languages
are the two-letter folders under Pictures/*/ (Pictures/Letter/en), and a file is a language's
when it lies in such a folder, or its name starts with the language's code and then a capital
(documents: enWords.json) or an underscore (sounds: en_letter_a.ogg).

A word picture both languages show is in both languages' packs, so neither waits for the
other. OUT/packs/index.json lists each pack's files (path, offset, size) and the packs each
scene needs; a pack's file name carries a hash of its bytes, so a new build never mixes with
an old one in a cache.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

WEBP_OPTIONS = ["-q", "85", "-alpha_q", "90", "-m", "6", "-mt", "-quiet"]
# The letter to write is the page's largest art: its pale copy is drawn at a third of its
# opacity and its outline in one colour, so a coarser encoding shows no difference and saves
# a third of their bytes.
WEBP_OPTIONS_BY_FOLDER = {"Pictures/Tracing/": ["-q", "70", "-alpha_q", "50", "-m", "6", "-mt", "-quiet"]}


def webp_options(rel):
    return next((o for folder, o in WEBP_OPTIONS_BY_FOLDER.items() if rel.startswith(folder)), WEBP_OPTIONS)


def say(text):
    print("[packs] " + text, flush=True)


def cwebp_version():
    return subprocess.run(["cwebp", "-version"], capture_output=True, text=True, check=True).stdout.strip()


def to_webp(png, options, cache, version):
    """The WebP for one PNG, from the cache when the same PNG was encoded the same way before."""
    h = hashlib.sha256(png.read_bytes())
    h.update((version + " ".join(options)).encode())
    cached = cache / (h.hexdigest()[:32] + ".webp")
    if not cached.exists():
        fd, tmp = tempfile.mkstemp(dir=cache, suffix=".tmp")
        os.close(fd)
        subprocess.run(["cwebp", *options, str(png), "-o", tmp], check=True)
        os.replace(tmp, cached)  # whole or not at all, whatever runs alongside
    return cached


# Latin with its accents, Cyrillic, punctuation and the symbols documents use.
FONT_UNICODES = "U+0020-007E,U+00A0-017F,U+0400-04FF,U+2010-2027,U+2030-203A,U+20AC,U+2116,U+2190-2193"


def subset_font(font, cache):
    """The font with only the page's alphabets, from the cache when made the same way before."""
    h = hashlib.sha256(font.read_bytes())
    h.update(FONT_UNICODES.encode())
    cached = cache / (h.hexdigest()[:32] + font.suffix)
    if not cached.exists():
        fd, tmp = tempfile.mkstemp(dir=cache, suffix=".tmp")
        os.close(fd)
        subprocess.run(["pyftsubset", str(font), "--unicodes=" + FONT_UNICODES, "--layout-features=*",
                        "--output-file=" + tmp], check=True, capture_output=True)
        os.replace(tmp, cached)
    return cached


def strings_in(doc):
    """Every text in a JSON document, keys included."""
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield k
            yield from strings_in(v)
    elif isinstance(doc, list):
        for v in doc:
            yield from strings_in(v)
    elif isinstance(doc, str):
        yield doc


FIRST_SCENE = "Splash"
SIZES = "Pictures/sizes.json"  # the canvas size of each picture, read with the first one


def names_used(content, prefix):
    """The last path parts of every text in the documents whose names start with `prefix`: what
    their scenes refer to."""
    names = set()
    for folder in ("JSON", "Scenes"):
        for f in sorted((content / folder).glob(prefix + "*.json")):
            for text in strings_in(json.loads(f.read_text(encoding="utf-8"))):
                names.add(text.rsplit("/", 1)[-1])
    return names


def languages(content):
    """The two-letter folders under Pictures/*/, in order."""
    return sorted({d.name for d in (content / "Pictures").glob("*/*")
                   if d.is_dir() and re.fullmatch(r"[a-z]{2}", d.name)})


def language_of(rel, langs):
    """The language a file belongs to by its path, or None for a shared one."""
    parts = rel.split("/")
    for lang in langs:
        if lang in parts[1:-1] or re.match(lang + r"([A-Z]|_)", parts[-1]):
            return lang
    return None


def packs_of(rel, langs, used, first):
    """The packs one file goes in, by its path under the content folder."""
    parts = rel.split("/")
    stem = Path(rel).stem
    lang = language_of(rel, langs)
    if lang:
        play = parts[:2] in (["Pictures", "Letter"], ["Pictures", "Tracing"]) or stem.startswith(lang + "_word_")
        return [lang + "-play" if play else lang]
    if parts[:2] == ["Pictures", "Words"]:
        return [lang + "-play" for lang in langs if stem in used[lang]] or ["extra"]
    if parts[0] == "Fonts":
        return ["fonts"]
    if parts[0] in ("JSON", "Scenes") or rel == SIZES or stem in first:
        return ["start"]
    return ["shared"]


# The packs a scene needs, by its name: the splash only the first one, a language's menu and
# board the shared art and its language's first pack, its other scenes all of its language, and
# a shared activity all of the language of the menu the child came from ("{lang}", filled in by
# the page).
MENUS = ("Mainmenu", "Alphabet")


def scene_packs(scene, langs):
    if scene == FIRST_SCENE:
        return ["start"]
    lang = language_of("Scenes/" + scene + ".json", langs) or "{lang}"
    if scene[2:] in MENUS and lang != "{lang}":
        return ["start", "shared", lang]
    return ["start", "shared", lang, lang + "-play"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("content", type=Path)
    ap.add_argument("out", type=Path)
    ap.add_argument("--cache", type=Path, default=Path.home() / ".cache/alphabet/webp")
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    a = ap.parse_args()
    content = a.content.resolve()
    for folder in ("JSON", "Scenes", "Pictures", "Sounds"):
        if not (content / folder).is_dir():
            sys.exit(f"[packs] ERROR: {content / folder} is missing (run tools/content/make_content.sh)")
    a.cache.mkdir(parents=True, exist_ok=True)
    version = cwebp_version()
    langs = languages(content)
    if not langs:
        sys.exit(f"[packs] ERROR: no language folders under {content / 'Pictures'}")
    used = {lang: names_used(content, lang) for lang in langs}
    first = names_used(content, FIRST_SCENE)

    # Every folder of the content (but its notes at the top: README, CREDITS).
    files = sorted(p for folder in content.iterdir() if folder.is_dir() and not folder.name.startswith(".")
                   for p in folder.rglob("*") if p.is_file() and not p.name.startswith(".")
                   and not p.stem.endswith("@2x"))
    pngs = [p for p in files if p.suffix == ".png"]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        webps = dict(zip(pngs, pool.map(
            lambda p: to_webp(p, webp_options(p.relative_to(content).as_posix()), a.cache, version), pngs)))

    members = {}
    png_bytes = webp_bytes = 0
    for f in files:
        rel = f.relative_to(content).as_posix()
        source = subset_font(f, a.cache) if f.suffix in (".ttf", ".otf") else f
        if f in webps:
            png_bytes += f.stat().st_size
            source = webps[f]
            webp_bytes += source.stat().st_size
            rel = rel[:-4] + ".webp"
        for pack in packs_of(f.relative_to(content).as_posix(), langs, used, first):
            members.setdefault(pack, []).append((rel, source))

    out = a.out / "packs"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    index = {"packs": {}, "scenes": {}, "langs": langs}
    for pack, entries in sorted(members.items()):
        blob, listing = bytearray(), []
        for rel, source in entries:
            data = source.read_bytes()
            listing.append([rel, len(blob), len(data)])
            blob += data
        name = f"{pack}.{hashlib.sha256(blob).hexdigest()[:12]}.pack"
        (out / name).write_bytes(blob)
        index["packs"][pack] = {"file": name, "bytes": len(blob), "files": listing}
        say(f"{pack}: {len(entries)} files, {len(blob) / 1e6:.2f} MB")
    for f in sorted((content / "Scenes").glob("*.json")):
        index["scenes"][f.stem] = scene_packs(f.stem, langs)
    (out / "index.json").write_text(json.dumps(index, separators=(",", ":")), encoding="utf-8")
    say(f"pictures: {png_bytes / 1e6:.2f} MB of PNG -> {webp_bytes / 1e6:.2f} MB of WebP")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the browser page's content packs from the content folder (its PNGs and OGGs).

    make_packs.py CONTENT OUT [--cache DIR] [--jobs N]

Pictures become WebP with alpha (each one cached under DIR by the hash of its PNG and the
encoder's version and options); fonts keep only the letters of the alphabets the page writes
(Latin and Cyrillic, with their punctuation); voices are encoded again for the phone's link
(see VOICE_OPTIONS; cached under --voice-cache), each one checked against the loudness and
peak the content recipe levels it to and kept as it was where it would miss them; documents
and the effects go in as they are. The files are grouped in packs the page fetches when needed:

  start      the shared documents, each language's menu scene file and gate, and what the
             first scene (the splash) shows and plays
  shared     the rest of the shared art and sounds (menus, frames, buttons, balloons)
  LANG       a language's documents, menu and board (its letters, titles and letter sounds)
  LANG-play  the rest of what its activities show and say (letter pages and their narration,
             word pictures and words)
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
# The word pictures (flat-coloured emoji art, the bulk of a language's pictures) show no loss at
# a lower quality either, on the screens the page is drawn on, and fit a phone's link better:
# their edges are smooth curves, whose alpha at quality 60 looks the same even at twice the size
# and takes a sixth fewer bytes than at 80.
WEBP_OPTIONS_BY_FOLDER = {"Pictures/Tracing/": ["-q", "70", "-alpha_q", "50", "-m", "6", "-mt", "-quiet"],
                          "Pictures/Letter/": ["-q", "65", "-alpha_q", "60", "-m", "6", "-mt", "-quiet"],
                          "Pictures/Words/": ["-q", "65", "-alpha_q", "60", "-m", "6", "-mt", "-quiet"]}


def webp_options(rel):
    return next((o for folder, o in WEBP_OPTIONS_BY_FOLDER.items() if rel.startswith(folder)), WEBP_OPTIONS)


# Voices: the same 22 kHz mono as the recipe's clips (every browser's Web Audio takes that
# rate), at oggenc's lowest quality, about 30 kbit/s: speech needs no more, and it is a third
# of the recipe's bytes.
VOICE_OPTIONS = ["-Q", "-q", "-1"]
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "content"))
import lexicon  # noqa: E402  (the loudness the recipe levels voices to)
from clip_loudness import loudness  # noqa: E402  (and how it measures it)

PEAK_LIMIT = 0.97  # as the recipe's encoding keeps its clips below full scale
LENGTH_TOLERANCE = 0.01  # seconds a clip may change by


def say(text):
    print("[packs] " + text, flush=True)


def oggenc_version():
    return subprocess.run(["oggenc", "--version"], capture_output=True, text=True, check=True).stdout.strip()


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


def clip_facts(file):
    """Loudness, length in seconds and peak (of full scale) of a clip, as decoded."""
    stat = subprocess.run(["sox", str(file), "-n", "stat"], capture_output=True, text=True).stderr
    amp = [abs(float(m)) for m in re.findall(r"(?:Maximum|Minimum) amplitude:\s*(-?[0-9.]+)", stat)]
    length = float(subprocess.run(["soxi", "-D", str(file)], capture_output=True, text=True, check=True).stdout)
    return {"lufs": loudness(file), "seconds": length, "peak": max(amp) if amp else None}


def voice_fits(before, after):
    target, tolerance = lexicon.VOICE_LOUDNESS, lexicon.LOUDNESS_TOLERANCE
    return (after["lufs"] is not None and abs(after["lufs"] - target) <= tolerance
            and after["peak"] is not None and after["peak"] < PEAK_LIMIT
            and abs(after["seconds"] - before["seconds"]) <= LENGTH_TOLERANCE)


def encode_voice(ogg, cache, version):
    """The voice encoded again (lowering its level a little at a time, as the recipe does, while
    Vorbis overshoots the peak), with its facts before and after; the clip as it was when the new
    encoding misses the recipe's loudness, peak or length. From the cache when made before."""
    h = hashlib.sha256(ogg.read_bytes())
    h.update((version + " ".join(VOICE_OPTIONS) + f" {PEAK_LIMIT} {LENGTH_TOLERANCE}").encode())
    key = h.hexdigest()[:32]
    cached, facts_file = cache / (key + ".ogg"), cache / (key + ".json")
    if facts_file.exists():
        facts = json.loads(facts_file.read_text())
        return (cached if facts["used"] else ogg), facts
    with tempfile.TemporaryDirectory(dir=cache) as work:
        wav, out = Path(work) / "in.wav", Path(work) / "out.ogg"
        subprocess.run(["sox", str(ogg), "-b", "16", str(wav)], check=True)
        before = clip_facts(ogg)
        gain = 0.0
        while True:
            subprocess.run(["sox", str(ogg), "-b", "16", str(wav), "gain", str(gain)], check=True)
            subprocess.run(["oggenc", *VOICE_OPTIONS, str(wav), "-o", str(out)], check=True)
            after = clip_facts(out)
            if (after["peak"] or 1) < PEAK_LIMIT or gain <= -2:
                break
            gain -= 0.25
        facts = {"before": before, "after": after, "used": voice_fits(before, after),
                 "bytes": [ogg.stat().st_size, out.stat().st_size]}
        if facts["used"]:
            os.replace(out, cached)
    fd, tmp = tempfile.mkstemp(dir=cache, suffix=".tmp")
    with os.fdopen(fd, "w") as f:
        json.dump(facts, f)
    os.replace(tmp, facts_file)  # whole or not at all, whatever runs alongside
    return (cached if facts["used"] else ogg), facts


def report_voices(results):
    """The voices' bytes, loudness and length before and after, for the build's log."""
    used = [f for _, f in results if f["used"]]
    kept = len(results) - len(used)
    before = sum(f["bytes"][0] for _, f in results)
    after = sum(f["bytes"][1] if f["used"] else f["bytes"][0] for _, f in results)
    say(f"voices: {len(results)} clips, {before / 1e6:.2f} MB -> {after / 1e6:.2f} MB"
        + (f" ({kept} kept as they were: they would miss the recipe's loudness, peak or length)" if kept else ""))
    if used:
        def span(key, side):
            values = [f[side][key] for f in used]
            return f"{min(values):.1f} to {max(values):.1f}"
        change = max(abs(f["after"]["lufs"] - f["before"]["lufs"]) for f in used)
        length = max(abs(f["after"]["seconds"] - f["before"]["seconds"]) for f in used)
        say(f"voices: loudness {span('lufs', 'before')} LUFS before, {span('lufs', 'after')} after "
            f"(at most {change:.2f} LU apart, target {lexicon.VOICE_LOUDNESS} +- {lexicon.LOUDNESS_TOLERANCE}); "
            f"peaks at most {max(f['after']['peak'] for f in used):.3f}; lengths at most {length * 1000:.0f} ms apart; "
            f"{sum(f['before']['seconds'] for f in used):.1f} s of speech")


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
APP_FOLDERS = ("JSON", "Scenes", "Pictures", "Sounds", "Fonts")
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


# The splash's next scene is a language's menu: its scene file and the gate's document come in
# the first pack, so the fade to it never finds it missing; its pictures follow first of all.
MENU_DOCUMENTS = ("Scenes/{lang}Mainmenu.json", "JSON/{lang}Gate.json")


def packs_of(rel, langs, used, first):
    """The packs one file goes in, by its path under the content folder."""
    parts = rel.split("/")
    stem = Path(rel).stem
    lang = language_of(rel, langs)
    if lang and rel in [d.format(lang=lang) for d in MENU_DOCUMENTS]:
        return ["start"]
    if lang:
        play = (parts[:2] in (["Pictures", "Letter"], ["Pictures", "Tracing"])
                or stem.startswith((lang + "_word_", lang + "_isfor_")))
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
    ap.add_argument("--voice-cache", type=Path, default=Path.home() / ".cache/alphabet/voices")
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    a = ap.parse_args()
    content = a.content.resolve()
    for folder in ("JSON", "Scenes", "Pictures", "Sounds"):
        if not (content / folder).is_dir():
            sys.exit(f"[packs] ERROR: {content / folder} is missing (run tools/content/make_content.sh)")
    a.cache.mkdir(parents=True, exist_ok=True)
    a.voice_cache.mkdir(parents=True, exist_ok=True)
    version = cwebp_version()
    langs = languages(content)
    if not langs:
        sys.exit(f"[packs] ERROR: no language folders under {content / 'Pictures'}")
    used = {lang: names_used(content, lang) for lang in langs}
    first = names_used(content, FIRST_SCENE)

    # The folders the app reads; not the notes at the top (README, CREDITS) nor the review sheets.
    files = sorted(p for folder in map(content.joinpath, APP_FOLDERS) if folder.is_dir()
                   for p in folder.rglob("*") if p.is_file() and not p.name.startswith(".")
                   and not p.stem.endswith("@2x"))
    pngs = [p for p in files if p.suffix == ".png"]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        webps = dict(zip(pngs, pool.map(
            lambda p: to_webp(p, webp_options(p.relative_to(content).as_posix()), a.cache, version), pngs)))
        voices = [p for p in files if p.suffix == ".ogg" and p.parent == content / "Sounds"
                  and language_of(p.relative_to(content).as_posix(), langs)]
        encoder = oggenc_version()
        voiced = dict(zip(voices, pool.map(lambda p: encode_voice(p, a.voice_cache, encoder), voices)))
    report_voices(list(voiced.values()))

    members = {}
    png_bytes = webp_bytes = 0
    for f in files:
        rel = f.relative_to(content).as_posix()
        source = subset_font(f, a.cache) if f.suffix in (".ttf", ".otf") else voiced.get(f, (f,))[0]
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

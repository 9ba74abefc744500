"""Stress marks of the Russian texts the recipe speaks.

The lexicon writes each Russian text as it is said, with "+" after the stressed vowel of every
word of two or more syllables, where a primer puts its accent ("здо+рово" is здо́рово, the
praise, not the greeting здоро́во); "ё" is always stressed and needs no mark. A word of one
syllable may be marked too, where the voice would otherwise say it unstressed (a letter's name).

The Russian voice (festival's) reads a mark written before the stressed vowel: festival_text()
moves the lexicon's marks there, and festival_faults() reads the voice's own segments (its
stressed vowels are phones of their own) to find any word it stresses elsewhere. The other
voice the recipe may use, espeak-ng, reads most words right on its own; a word it stresses
elsewhere is given to it as phonemes (lexicon.PHONEMES). These are shared by the recipe (which
picks the voice's input) and the content checks (which report a text the voice would misread).
"""

import re
import subprocess
import tempfile
from pathlib import Path

VOWELS = "аеёиоуыэюя"
MARK = "+"
_WORD = re.compile(r"[а-яё+]+")
# Vowel phonemes of the voice's Russian transcription (espeak-ng -x).
_PHONEME_VOWEL = re.compile(r"[aoueiyEVIA@U]")


def plain(text):
    """The text without its stress marks, as it is shown."""
    return text.replace(MARK, "")


def words(text):
    return _WORD.findall(text.lower())


def marked_vowel(word):
    """Index among the word's vowels of the stressed one, or None when it has no mark or ё."""
    vowels = [ch for ch in word if ch in VOWELS]
    if MARK in word:
        before = word[: word.index(MARK)]
        return sum(ch in VOWELS for ch in before) - 1
    if "ё" in word:
        return vowels.index("ё")
    return None


def mark_faults(text):
    """What is wrong with the marks of one text: a list of readable problems."""
    if text.startswith("[["):  # given as phonemes
        return []
    problems = []
    for word in words(text):
        bare = word.replace(MARK, "")
        syllables = sum(ch in VOWELS for ch in bare)
        marks = word.count(MARK)
        at = word.find(MARK)
        if marks > 1:
            problems.append(f"{bare!r} has {marks} stress marks")
        elif marks == 1 and (at == 0 or word[at - 1] not in VOWELS):
            problems.append(f"{bare!r}: the stress mark does not follow a vowel")
        elif marks == 1 and "ё" in bare and word[at - 1] != "ё":
            problems.append(f"{bare!r}: marked off its ё")
        elif syllables >= 2 and marks == 0 and "ё" not in bare:
            problems.append(f"{bare!r} has no stress mark")
    return problems


def espeak_stress(text, voice="ru"):
    """Stressed vowel index of each word as the voice reads the text (None: unstressed)."""
    out = subprocess.run(["espeak-ng", "-v", voice, "-q", "-x", text], capture_output=True, text=True, check=True).stdout
    return [_stressed(w) for w in out.split()]


def _stressed(phonemes):
    count = 0
    stressed = None
    i = 0
    while i < len(phonemes):
        ch = phonemes[i]
        if ch == "'":
            stressed = count
        elif _PHONEME_VOWEL.match(ch) and not phonemes.startswith("@-", i):
            count += 1  # "@-" is the short glide the voice puts before an "r", not a syllable
        i += 1
    return stressed


def reading(text, phonemes):
    """What the voice is given for a marked text: the plain text, with each word that has
    phonemes in `phonemes` (marked word -> "[[...]]") replaced by them."""
    if text.startswith("[["):
        return text
    out = text
    for word in sorted(set(words(text)), key=len, reverse=True):
        if word in phonemes:
            out = re.sub(rf"(?<![а-яё+]){re.escape(word)}(?![а-яё+])", phonemes[word], out, flags=re.I)
    return plain(out)


def misread(text, phonemes):
    """Words of a marked text that the voice would stress elsewhere than the mark, read from
    the text or from their phonemes: a list of (word, the voice's vowel index, the marked one)."""
    if text.startswith("[["):
        return []
    marked = [(w, marked_vowel(w)) for w in words(text)]
    spoken = espeak_stress(plain(text))
    if len(spoken) != len(marked):  # the voice joined or split words: compare word by word alone
        spoken = [espeak_stress(plain(w))[0] if espeak_stress(plain(w)) else None for w, _ in marked]
    wrong = []
    for (word, want), got in zip(marked, spoken):
        if want is None or sum(ch in VOWELS for ch in plain(word)) < 2:
            continue  # a word of one syllable may be said unstressed in a line
        if word in phonemes:
            got = _stressed(phonemes[word].strip("[]"))
        if got != want:
            wrong.append((plain(word), got, want))
    return wrong


# festival's Russian phone set: every vowel, and the stressed ones among them.
FESTIVAL_VOWELS = {"a", "e", "i", "y", "u", "ae", "ay", "ur", "aa", "ee", "ii", "oo", "uu", "yy"}
FESTIVAL_STRESSED = {"aa", "ee", "ii", "oo", "uu", "yy"}
_BEFORE_VOWEL = re.compile(f"([{VOWELS}{VOWELS.upper()}])" + re.escape(MARK))

# Prints, for each text, one line per word the voice reads: the word, a tab, its phones.
_DUMP = """(voice_msu_ru_nsh_clunits)
(define (dump text)
  (let ((utt (eval (list 'Utterance 'Text text))))
    (Initialize utt) (Text utt) (Token_POS utt) (Token utt) (POS utt) (Phrasify utt) (Word utt)
    (Pauses utt) (PostLex utt)
    (mapcar (lambda (w)
              (format t "%s\t" (item.name w))
              (mapcar (lambda (syl) (mapcar (lambda (seg) (format t " %s" (item.name seg))) (item.daughters syl)))
                      (item.daughters (item.relation w 'SylStructure)))
              (format t "\n"))
            (utt.relation.items utt 'Word))
    (format t "--\n")))
"""


def stressed_alone(text):
    """A text of one word of one syllable, marked: a word said on its own (a name, or a noun
    at the end of a line) is stressed, where the voice would read "кот" unstressed."""
    one = words(text)
    if len(one) == 1 and MARK not in one[0] and sum(ch in VOWELS for ch in one[0]) == 1:
        return re.sub(f"([{VOWELS}{VOWELS.upper()}])", r"\1" + MARK, text, count=1)
    return text


def festival_text(text):
    """A marked text as the festival voice is given it: each mark before its vowel, none on ё
    (the voice stresses ё on its own, and a mark would lose its й)."""
    text = re.sub(f"([ёЁ]){re.escape(MARK)}", r"\1", stressed_alone(text))
    return _BEFORE_VOWEL.sub(lambda m: MARK + m.group(1), text)


def _scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def festival_readings(texts):
    """The voice's reading of each text (festival's marking): a list of (word, phones) per text,
    from one run of festival for all of them."""
    with tempfile.TemporaryDirectory() as tmp:
        script = Path(tmp) / "dump.scm"
        script.write_text(_DUMP + "".join(f"(dump {_scheme_string(t)})\n" for t in texts), encoding="utf-8")
        out = subprocess.run(["festival", "--batch", str(script)], capture_output=True, check=True).stdout
    readings = [[]]
    for line in out.decode("utf-8").splitlines():
        if line == "--":
            readings.append([])
        elif "\t" in line:
            word, phones = line.split("\t", 1)
            readings[-1].append((word, phones.split()))
    if len(readings) - 1 != len(texts):
        raise RuntimeError(f"festival read {len(readings) - 1} texts of {len(texts)}")
    return readings[:-1]


def festival_stressed(phones):
    """Index among a word's vowels of the one the voice stresses, or None."""
    vowels = [p for p in phones if p in FESTIVAL_VOWELS]
    stressed = [k for k, p in enumerate(vowels) if p in FESTIVAL_STRESSED]
    return stressed[0] if len(stressed) == 1 else None


def festival_faults(texts):
    """What the festival voice would say wrong in each marked text (the lexicon's marking): a
    list of readable problems per text, from the voice's own segments."""
    problems = []
    for text, reading in zip(texts, festival_readings([festival_text(t) for t in texts])):
        marked = words(text)
        heard = [w.lower() for w, _ in reading]
        if [plain(w) for w in marked] != [plain(w) for w in heard]:
            problems.append([f"the voice reads the words {' '.join(plain(w) for w in heard)!r}, not the text's"])
            continue
        found = []
        for word, (_, phones) in zip(marked, reading):
            want, got = marked_vowel(word), festival_stressed(phones)
            if want is not None and got != want:
                found.append(f"the voice stresses {plain(word)!r} on vowel {got}, the mark on vowel {want}")
        problems.append(found)
    return problems


def problems(texts, voice, phonemes):
    """(clip, text, problem) for each of the (clip, text) marked texts that is not marked as the
    lexicon marks, or that the voice ("festival" or "espeak") would stress elsewhere."""
    marks = [mark_faults(text) for _, text in texts]
    if voice == "espeak":
        heard = [[f"the voice stresses {w!r} on vowel {got}, the mark on vowel {want} (add it to PHONEMES)"
                  for w, got, want in misread(text, phonemes)] for _, text in texts]
    else:
        heard = festival_faults([text for _, text in texts])
    return [(clip, text, p) for (clip, text), m, h in zip(texts, marks, heard) for p in (m or h)]

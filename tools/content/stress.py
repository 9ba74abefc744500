"""Stress marks of the Russian texts the recipe speaks.

The lexicon writes each Russian text as it is said, with "+" after the stressed vowel of every
word of two or more syllables, where a primer puts its accent ("здо+рово" is здо́рово, the
praise, not the greeting здоро́во); "ё" is always stressed and needs no mark. The voice
reads most words right on its own; a word it stresses elsewhere is given to it as phonemes
(lexicon.PHONEMES). reading() and faults() are shared by the recipe (which picks the voice's
input) and the content checks (which report a text the voice would misread).
"""

import re
import subprocess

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
        if want is None:
            continue
        if word in phonemes:
            got = _stressed(phonemes[word].strip("[]"))
        if got != want:
            wrong.append((plain(word), got, want))
    return wrong

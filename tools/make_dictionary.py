#!/usr/bin/env python3
"""Build the starter dictionary assets/data/slovar.dct from the Russian thesaurus.

Source: the Debian package mythes-ru (/usr/share/mythes/th_ru_RU*.dat).  Every
headword of 3 to 19 Russian letters becomes an entry "answer clue": the answer is
the headword in lower case, the clue its synonyms joined with ", ".  Left out
of a clue: a synonym that gives the answer away (one that shares a run of
five letters with it, "безутешно" / "Неутешно"), a piece of the thesaurus's
text that is no word ("н", "пр", "дыльода"), and a term the thesaurus marks as
abuse.  An entry left without a clue is dropped; so is an entry that holds a
slur or a vulgar word (OFFENSIVE).

The program keeps dictionary text in its own one-byte data-file code (see
charcode.py); a character outside that alphabet would read back as a copy of the
one before it, so no entry written here may contain one.

Usage: make_dictionary.py [--source FILE] [--out FILE]
"""

import argparse
import glob
import os
import random
import re
import sys

sys.dont_write_bytecode = True   # keep tools/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import charcode  # noqa: E402

ENTRY_MAX = 128          # the store cuts an entry at 128 characters
ANSWER_MIN, ANSWER_MAX = 3, 19   # the slot lengths a crossword can use
SHUFFLE_SEED = 1251

# Relations whose terms make a fair clue, best first.  Antonyms are left out:
# "the opposite of X" would need words the clue cannot carry.
RELATIONS = ("(синоним)", "(сходный термин)", "(связанный термин)")

LOWER = "абвгдежзийклмнопрстуфхцчшщъыьэюя"
HEADWORD_RE = re.compile("[%s]{%d,%d}" % (LOWER, ANSWER_MIN, ANSWER_MAX))
QUALIFIER_RE = re.compile(r"\s*\([^()]*\)")
WORD_RE = re.compile("[а-яё]+")

# A starter dictionary is read by anyone: no slurs, no vulgar words, and none
# of the entries that tie a people to a vice.  An entry whose answer or clue
# holds one of these words is left out.
OFFENSIVE = frozenset((
    "азиат", "дерьмо", "жид", "жидовка", "кацап", "подлюга", "подлюка",
    "потаскуха", "потаскунья", "сволочь", "стерва", "черномазый", "шлюха",
))
ABUSE_MARK = "(бранн.)"
# A clue word that shares a run of this many letters with the answer gives it
# away, wherever the run stands: "ослабеть" / "ослабнуть", "разыскаться" /
# "отыскаться".
GIVEAWAY_RUN = 5

# The thesaurus's lists hold pieces of its source text that are no words:
# abbreviation marks ("н", "п", "пр"), a word cut in two ("мног" + "людный",
# "дост" + "памятный"), two glued together ("дыльода").  A term of one or two
# letters is taken as a word only when the thesaurus has an entry for it ("ад",
# "до", "и"); a longer one has no such test (most real words in the lists have
# no entry of their own), so the longer pieces found by reading are named here.
SHORT_TERM = 2
NOT_WORDS = frozenset(("вер", "дост", "дыльода", "зки", "мног"))


def words_of(text):
    return WORD_RE.findall(text.lower())


def offensive(text):
    """True when a word of the text is on the OFFENSIVE list."""
    return any(w in OFFENSIVE for w in words_of(fold_yo(text)))


def gives_away(term, answer):
    """True when a word of the term shares a run of GIVEAWAY_RUN letters or
    more with the answer.  Both are compared in lower case with ё as е."""
    answer = fold_yo(answer.lower())
    n = GIVEAWAY_RUN
    for w in words_of(fold_yo(term)):
        if any(w[i:i + n] in answer for i in range(len(w) - n + 1)):
            return True
    return False


def read_headwords(path):
    """Every headword of the thesaurus (the words it has an entry for), in
    lower case, sense marks removed, ё as е."""
    return {fold_yo(QUALIFIER_RE.sub("", word).strip().lower())
            for word, _ in read_thesaurus(path)}


def not_a_word(term, headwords):
    """True when the term is a piece of the thesaurus's text rather than a
    word: one of NOT_WORDS, or a single word of at most SHORT_TERM letters
    that the thesaurus has no entry for."""
    t = fold_yo(term.lower()).strip()
    if t in NOT_WORDS:
        return True
    return len(t) <= SHORT_TERM and t not in headwords


def fold_yo(text):
    """The code has no ё: write it as е, in both cases."""
    return text.replace("ё", "е").replace("Ё", "Е")


def read_thesaurus(path):
    """Yield (headword, [(relation, [terms])]) in file order.

    The .dat file starts with its encoding name; then each headword line
    "word|n" is followed by n meaning lines "(relation)|term|term..".
    """
    with open(path, "rb") as f:
        raw = f.read()
    first, _, rest = raw.partition(b"\n")
    encoding = first.strip().lstrip(b"\xef\xbb\xbf").decode("ascii")
    lines = rest.decode(encoding).split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].rstrip("\r")
        i += 1
        if not line:
            continue
        word, _, count = line.rpartition("|")
        n = int(count)
        meanings = []
        for m in lines[i:i + n]:
            parts = m.rstrip("\r").split("|")
            meanings.append((parts[0], parts[1:]))
        i += n
        yield word, meanings


def clean_term(term):
    """A thesaurus term as clue text: usage marks like "(прост.)" removed,
    blanks tidied, ё folded."""
    term = QUALIFIER_RE.sub("", term)
    term = " ".join(term.split())
    return fold_yo(term)


def usable(term, answer, headwords):
    """A term may go into the clue of `answer` when every character can be
    coded, it cannot break the ", " list apart, it is a word, and it does not
    give the answer away: no word of it equals or contains the answer, nor,
    for an answer of five letters or more, the answer less its last letter
    (which catches the answer's own plural or case form: "ожидание" /
    "Ожидания"), nor shares a run of five letters with it."""
    if not term or "," in term:
        return False
    if any(not charcode.in_alphabet(c) for c in term):
        return False
    if not_a_word(term, headwords):
        return False
    stem = answer[:-1] if len(answer) >= 5 else answer
    if stem in term.lower() or gives_away(term, answer):
        return False
    return True


def make_clue(answer, meanings, headwords):
    """Join the usable terms, synonyms first, and cut at a comma so that
    "answer clue" fits into one entry."""
    room = ENTRY_MAX - len(answer) - 1
    terms, seen = [], set()
    for relation in RELATIONS:
        for rel, words in meanings:
            if rel != relation:
                continue
            for w in words:
                if ABUSE_MARK in w:
                    continue
                t = clean_term(w)
                key = t.lower()
                if key in seen or not usable(t, answer, headwords) or len(t) > room:
                    continue
                seen.add(key)
                terms.append(t)
    clue = ""
    for t in terms:
        candidate = t if not clue else clue + ", " + t
        if len(candidate) > room:
            break
        clue = candidate
    if not clue:
        return ""
    return clue[0].upper() + clue[1:]


def headword_answer(word):
    """The answer for a headword, or None.  A headword may carry a sense mark
    ("знать (гл.)"); without it it must be Russian letters only."""
    word = fold_yo(QUALIFIER_RE.sub("", word).strip().lower())
    return word if HEADWORD_RE.fullmatch(word) else None


def build_entries(path):
    headwords = read_headwords(path)
    entries, answers = [], set()
    for word, meanings in read_thesaurus(path):
        answer = headword_answer(word)
        if answer is None or answer in answers:
            continue
        clue = make_clue(answer, meanings, headwords)
        if not clue or offensive(answer) or offensive(clue):
            continue
        answers.add(answer)
        entries.append(answer + " " + clue)
    random.Random(SHUFFLE_SEED).shuffle(entries)
    return entries


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "assets", "data", "slovar.dct"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", help="thesaurus .dat file")
    ap.add_argument("--out", default=default_out)
    args = ap.parse_args()

    source = args.source
    if source is None:
        found = sorted(glob.glob("/usr/share/mythes/th_ru_RU*.dat"))
        if not found:
            sys.exit("no /usr/share/mythes/th_ru_RU*.dat: apt-get install mythes-ru")
        source = found[-1]

    entries = build_entries(source)
    data = bytearray()
    for e in entries:
        data += charcode.encode(e)
        data.append(charcode.END)
    data.append(charcode.END)    # the empty entry that closes the dictionary

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(data)
    print("%d entries, %d bytes -> %s" % (len(entries), len(data), args.out))


if __name__ == "__main__":
    main()

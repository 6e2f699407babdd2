#!/usr/bin/env python3
"""Check a dictionary file (.dct) the way the program will read it.

Verifies: at least 5000 entries; each answer 3 to 19 lower-case Russian
letters; a non-empty clue that does not contain its answer; each entry at most
128 characters; no byte outside the symbol codes (the outside code would read
back as a copy of the character before it); the closing empty entry; no
duplicate answers; no clue word that shares a run of five letters with the
answer; no clue term that is a piece of the thesaurus's text rather than a word
(one of make_dictionary's NOT_WORDS, or a term of one or two letters that the
thesaurus has no entry for: that test reads the thesaurus, mythes-ru); no word
of make_dictionary's OFFENSIVE list in an answer or a clue.

Usage: check_dictionary.py [FILE] [--source THESAURUS] [--dump N]
Exit status 0 when the file passes.
"""

import argparse
import glob
import os
import re
import sys

sys.dont_write_bytecode = True   # keep tools/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import charcode  # noqa: E402
from make_dictionary import (GIVEAWAY_RUN, NOT_WORDS, SHORT_TERM, offensive,  # noqa: E402
                             read_headwords)

MIN_ENTRIES = 5000
ANSWER_RE = re.compile("[абвгдежзийклмнопрстуфхцчшщъыьэюя]{3,19}")


def read_entries(data, problems):
    entries, text = [], []
    closed = False
    for pos, b in enumerate(data):
        if b == charcode.END:
            if not text:
                closed = True
                if pos != len(data) - 1:
                    problems.append("%d bytes after the closing mark" % (len(data) - 1 - pos))
                break
            entries.append("".join(text))
            text = []
            continue
        c = charcode.decode_symbol(b)
        if c is None:
            problems.append("byte %d at offset %d is no symbol code" % (b, pos))
            c = text[-1] if text else "?"
        text.append(c)
    if not closed:
        problems.append("no closing empty entry")
    return entries


def letter_runs(word, n):
    """Every run of n letters in the word."""
    return {word[i:i + n] for i in range(len(word) - n + 1)}


def shared_run(clue, answer):
    """The first clue word (lower case, ё as е) that has a run of
    GIVEAWAY_RUN letters in common with the answer, or None.  Written apart
    from make_dictionary's own test, so that the two check each other."""
    fold = str.maketrans("ё", "е")
    runs = letter_runs(answer.lower().translate(fold), GIVEAWAY_RUN)
    for word in re.findall("[а-яё]+", clue.lower()):
        if letter_runs(word.translate(fold), GIVEAWAY_RUN) & runs:
            return word
    return None


def pieces_of(clue, headwords):
    """The terms of the clue that are no words: one of NOT_WORDS, or (with
    the thesaurus's headwords at hand) a term of one or two letters that the
    thesaurus has no entry for."""
    out = []
    for term in clue.split(", "):
        t = term.lower().replace("ё", "е")
        if t in NOT_WORDS or (headwords is not None and len(t) <= SHORT_TERM and t not in headwords):
            out.append(term)
    return out


def check_entries(entries, headwords, problems):
    """Append to `problems` what is wrong with the entries; `headwords` None
    leaves out the test of the short terms."""
    seen = set()
    for n, e in enumerate(entries, 1):
        answer, blank, clue = e.partition(" ")
        where = "entry %d %r" % (n, e)
        if len(e) > 128:
            problems.append("%s: %d characters" % (where, len(e)))
        if not ANSWER_RE.fullmatch(answer):
            problems.append("%s: answer is not 3..19 lower-case letters" % where)
        if not blank or not clue.strip():
            problems.append("%s: no clue" % where)
        if answer and answer in clue.lower():
            problems.append("%s: clue contains its answer" % where)
        word = shared_run(clue, answer)
        if word:
            problems.append("%s: clue word %r shares %d letters in a row with the answer"
                            % (where, word, GIVEAWAY_RUN))
        pieces = pieces_of(clue, headwords)
        if pieces:
            problems.append("%s: no word: %s" % (where, ", ".join(pieces)))
        if offensive(e):
            problems.append("%s: offensive word" % where)
        if answer in seen:
            problems.append("%s: duplicate answer" % where)
        seen.add(answer)
    if len(entries) < MIN_ENTRIES:
        problems.append("only %d entries, need %d" % (len(entries), MIN_ENTRIES))


def check(path, source, dump=0):
    with open(path, "rb") as f:
        data = f.read()
    problems = []
    headwords = read_headwords(source) if source else None
    if headwords is None:
        problems.append("no thesaurus to check the short clue terms against "
                        "(apt-get install mythes-ru, or --source FILE)")
    entries = read_entries(data, problems)
    check_entries(entries, headwords, problems)

    for e in entries[:dump]:
        print(e)
    for p in problems[:50]:
        print("FAIL:", p)
    if len(problems) > 50:
        print("... and %d more" % (len(problems) - 50))
    lengths = {}
    for e in entries:
        n = len(e.partition(" ")[0])
        lengths[n] = lengths.get(n, 0) + 1
    print("%s: %d entries, %d bytes, answer lengths %s" % (
        path, len(entries), len(data),
        " ".join("%d:%d" % kv for kv in sorted(lengths.items()))))
    print("OK" if not problems else "%d problems" % len(problems))
    return not problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("file", nargs="?",
                    default=os.path.normpath(os.path.join(here, "..", "assets", "data", "slovar.dct")))
    ap.add_argument("--source", help="thesaurus .dat file the dictionary was made from")
    ap.add_argument("--dump", type=int, default=0, help="print the first N entries")
    args = ap.parse_args()
    source = args.source
    if source is None:
        found = sorted(glob.glob("/usr/share/mythes/th_ru_RU*.dat"))
        source = found[-1] if found else None
    sys.exit(0 if check(args.file, source, args.dump) else 1)


if __name__ == "__main__":
    main()

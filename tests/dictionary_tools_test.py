#!/usr/bin/env python3
"""The starter dictionary's tools: what make_dictionary leaves out of a clue,
what check_dictionary finds, and the shipped dictionary against the checker.

Runs on a small thesaurus written here, so it needs no installed package.
"""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import charcode  # noqa: E402
import check_dictionary  # noqa: E402
import make_dictionary  # noqa: E402

# Headword lines "word|n", then n meaning lines, as the Debian thesaurus has them.
THESAURUS = """UTF-8
безутешно|1
(синоним)|неутешно
разыскаться|1
(синоним)|отыскаться|найтись
заменять|1
(синоним)|замещать|подставлять
веселье|1
(синоним)|Весёлость|радость
звание|1
(синоним)|имя|н|прозвище
ад|1
(синоним)|пекло
пекло|1
(синоним)|ад|пр|геенна
кол|1
(синоним)|дыльода|дубина
людный|1
(синоним)|мног|населенный
слуга|1
(синоним)|пр|з
"""

# answer -> the clue make_dictionary gives it (None: the entry is dropped).
EXPECTED = {
    # The only synonym shares "утешно": nothing is left, the entry goes.
    "безутешно": None,
    # A run of five shared letters in the middle of the words.
    "разыскаться": "Найтись",
    # Four shared letters are no giveaway.
    "заменять": "Замещать, подставлять",
    # Upper case and ё are no way round: "Весёлость" shares "весел".
    "веселье": "Радость",
    # "н", "пр", "з" are abbreviation marks, not words; "ад" has an entry
    # (it is too short to be an answer itself).
    "звание": "Имя, прозвище",
    "ад": None,
    "пекло": "Ад, геенна",
    # Pieces of words cut or glued in the thesaurus's text.
    "кол": "Дубина",
    "людный": "Населенный",
    "слуга": None,
}


class MakeDictionaryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.dir.name, "th_ru_RU_test.dat")
        with open(cls.path, "w", encoding="utf-8") as f:
            f.write(THESAURUS)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_clues(self):
        entries = make_dictionary.build_entries(self.path)
        made = dict(e.split(" ", 1) for e in entries)
        for answer, clue in EXPECTED.items():
            with self.subTest(answer=answer):
                self.assertEqual(made.get(answer), clue)
        self.assertEqual(len(entries), sum(c is not None for c in EXPECTED.values()))

    def test_same_output_every_run(self):
        self.assertEqual(make_dictionary.build_entries(self.path),
                         make_dictionary.build_entries(self.path))

    def test_checker_passes_what_the_maker_makes(self):
        problems = []
        headwords = make_dictionary.read_headwords(self.path)
        check_dictionary.check_entries(make_dictionary.build_entries(self.path), headwords, problems)
        # Only the size: a fixture this small is no starter dictionary.
        self.assertEqual([p for p in problems if not p.startswith("only ")], [])


class CheckDictionaryTest(unittest.TestCase):
    HEADWORDS = {"ад", "пекло", "звание", "кол", "и"}

    def problems_of(self, entry, headwords=HEADWORDS):
        problems = []
        check_dictionary.check_entries([entry], headwords, problems)
        return [p for p in problems if not p.startswith("only ")]

    def test_entries(self):
        cases = [
            # entry, what the checker says of it ("" nothing)
            ("безутешно Неутешно", "shares 5 letters"),
            ("разыскаться Выискаться", "shares 5 letters"),
            ("веселье Радость, ВЕСЕЛОСТЬ", "shares 5 letters"),
            ("заменять Замещать", ""),
            ("звание Имя, н, прозвище", "no word: н"),
            ("слуга Пр, дворня", "no word: Пр"),
            ("пекло Ад, и, геенна", ""),
            ("кол Дубина, дыльода", "no word: дыльода"),
        ]
        for entry, said in cases:
            with self.subTest(entry=entry):
                problems = self.problems_of(entry)
                if said:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(said, problems[0])
                else:
                    self.assertEqual(problems, [])

    def test_short_terms_need_the_thesaurus(self):
        # Without the headwords only the named pieces are found.
        self.assertEqual(self.problems_of("звание Имя, н", None), [])
        self.assertEqual(len(self.problems_of("людный Мног, населенный", None)), 1)


class ShippedDictionaryTest(unittest.TestCase):
    def test_passes_the_checker(self):
        with open(os.path.join(SOURCE, "assets", "data", "slovar.dct"), "rb") as f:
            data = f.read()
        problems = []
        entries = check_dictionary.read_entries(data, problems)
        check_dictionary.check_entries(entries, None, problems)
        self.assertEqual(problems[:20], [])
        self.assertGreaterEqual(len(entries), check_dictionary.MIN_ENTRIES)
        self.assertEqual(data[-2:], bytes((charcode.END, charcode.END)))


if __name__ == "__main__":
    unittest.main()

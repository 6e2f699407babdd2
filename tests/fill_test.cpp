// The fill: placing dictionary entries, taking words out again, the attempt
// limit, stopping, and the rotation of the dictionary store.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "construction/fill.h"
#include "construction/slots.h"
#include "dictionary/dictfile.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

using Rows = std::vector<std::string>;

// Analyses the pattern and empties the answers, as a build does before it
// fills.
void Prepare(const Rows& rows) {
  DrawPattern(rows);
  ClassifyCells();
  FindWords();
  for (int k = 1; k <= WordCount; ++k) {
    WordText[k].clear();
    WordInput[k].clear();
  }
}

void SetDictionary(const std::vector<std::string>& utf8) {
  DictCount = static_cast<Word>(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) DictEntries[i + 1] = W(utf8[i].c_str());
  IndexDictionaryByLength();
}

std::vector<std::string> Store() {
  std::vector<std::string> v;
  for (int i = 1; i <= DictCount; ++i) v.push_back(U(DictEntries[i]));
  return v;
}

std::string Letters(int k) {
  std::string s;
  for (int i = 0; i < WordLen[k]; ++i)
    s.push_back(WordDir[k] == 0 ? CellLetter[WordX[k] + i][WordY[k]] : CellLetter[WordX[k]][WordY[k] + i]);
  return s;
}

std::string Clue(int k) { return U(Form1->Grid1.Cells(1, k - 1)); }

int WordAt(int x, int y, int dir) {
  for (int k = 1; k <= WordCount; ++k)
    if (WordX[k] == x && WordY[k] == y && WordDir[k] == dir) return k;
  return 0;
}

// What every state of the fill keeps: a filled word's letters stand in its
// cells (so crossing words agree), answer and clue give back the entry it
// came from, no answer occurs twice, and FilledCount counts the filled words.
void ExpectConsistent() {
  std::set<std::string> store, answers;
  for (int i = 1; i <= DictCount; ++i) store.insert(DictEntries[i].str());
  int filled = 0;
  for (int k = 1; k <= WordCount; ++k) {
    if (WordText[k].empty()) continue;
    ++filled;
    EXPECT_EQ(Letters(k), WordText[k].str()) << "word " << k;
    EXPECT_TRUE(store.count(Cat(WordText[k], Form1->Grid1.Cells(1, k - 1)))) << "word " << k;
    EXPECT_TRUE(answers.insert(WordText[k].str()).second) << "answer twice: " << U(WordText[k]);
    EXPECT_GE(WordDictIndex[k], 1) << "word " << k;
  }
  EXPECT_EQ(FilledCount, filled);
}

// One across word of 9 cells with five down words hanging from its letters
// 1, 3, 5, 7 and 9; the last of them has 4 cells.
const Rows kComb = {
    "#########",
    "#.#.#.#.#",
    "#.#.#.#.#",
    "........#",
};
// Fills the comb except its last word, which has 4 cells.
const std::vector<std::string> kCombWords = {
    "пол покрытие под ногами", "программа план действий", "оса жалящее насекомое",
    "рот часть лица",          "мел белый камень",        "лес много деревьев",
};

class FillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Filling = 0;
    HasCrossword = 0;
    DictModified = 0;
    MaxFillTries = 64;
    Form1->SetCaption("");
    Form1->ProgressBar1.Show();
    Form1->ProgressBar1.OnPositionSet = [this](int v) {
      positions.push_back(v);
      captions.push_back(U(Form1->Caption()));
      if (onPlace) onPlace(static_cast<int>(positions.size()));
    };
  }
  void TearDown() override {
    Form1->ProgressBar1.OnPositionSet = nullptr;
    Filling = 0;
  }
  // The comb, with a full store: its last word (4 cells, from the last
  // letter of "программа") never fits, and every retry passes over the
  // whole store's answers of its length, whose first letter disagrees; the
  // fill goes on for the most attempts there are.
  void PrepareCombThatNeverFills() {
    Prepare(kComb);
    auto words = kCombWords;
    while (words.size() < static_cast<std::size_t>(kDictCapacity))
      words.push_back("буки не подходит " + std::to_string(words.size()));
    SetDictionary(words);
    MaxFillTries = 255;
  }
  std::vector<int> positions;
  std::vector<std::string> captions;  // the caption at each placement
  std::function<void(int)> onPlace;   // told of the n-th placement
};

TEST_F(FillTest, CombFillsInOrderWithProgress) {
  Prepare(kComb);
  ASSERT_EQ(WordCount, 6);
  ASSERT_EQ(MaxCross, 5);
  auto words = kCombWords;
  words.push_back("агат полудрагоценный камень");
  SetDictionary(words);
  HasCrossword = 1;
  FillCrossword();
  EXPECT_EQ(Filling, 1);
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_EQ(FilledCount, 6);
  EXPECT_EQ(positions, (std::vector<int>{167, 333, 500, 667, 833, 1000}));
  const char* answers[] = {"программа", "пол", "оса", "рот", "мел", "агат"};
  const int index[] = {2, 1, 3, 4, 5, 7};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(U(WordText[k]), answers[k - 1]) << k;
    EXPECT_EQ(WordDictIndex[k], index[k - 1]) << k;
  }
  EXPECT_EQ(Clue(1), " план действий");
  EXPECT_EQ(Clue(6), " полудрагоценный камень");
  EXPECT_EQ(DictModified, 0);  // no wrap, so no rotation inside the fill
  EXPECT_EQ(Form1->Caption(), "");
  ExpectConsistent();
}

// With 16 words the bar moves in sixteenths, halves going to the even
// neighbour: 62.5 shows 62 and 187.5 shows 188.
TEST_F(FillTest, ProgressOfSixteenWords) {
  Rows rows(21, std::string(21, '.'));
  for (int top : {0, 10}) {
    rows[top] = "#############";
    rows[top + 1] = rows[top + 2] = "#.#.#.#.#.#.#";
  }
  Prepare(rows);
  ASSERT_EQ(WordCount, 16);
  SetDictionary({"преподаватель учитель", "интернационал союз", "пол покрытие под ногами"});
  MaxFillTries = 1;
  FillCrossword();
  ASSERT_GE(positions.size(), 3u);
  EXPECT_EQ(positions[0], 62);
  EXPECT_EQ(positions[1], 125);
  EXPECT_EQ(positions[2], 188);
}

TEST_F(FillTest, TryFitWordTakesTheFirstFittingEntry) {
  struct Case {
    const char* name;
    std::vector<std::string> dict;
    Word start;
    std::string cells;   // the letters in the word's 3 cells before
    std::string other;   // the answer of word 3, already placed
    int index;           // the entry placed, 0 for none
  };
  const Case cases[] = {
      {"no blank", {"кот", "кот домашний зверь"}, 1, "...", "", 2},
      {"empty answer", {" кот", "кот домашний зверь"}, 1, "...", "", 2},
      {"answer in use", {"кот зверь", "кот другой зверь", "кит морской зверь"}, 1, "...", "кот", 3},
      {"length", {"коты звери", "ко нота", "кит морской зверь"}, 1, "...", "", 3},
      {"answer of one letter", {"к т две буквы", "кит морской зверь"}, 1, "...", "", 2},
      // The entry is its answer and the blank after it: the clue is that blank.
      {"answer is the whole entry", {"кот ", "кот домашний зверь"}, 1, "...", "", 1},
      {"letters agree", {"кот зверь", "кит морской зверь", "лис зверь"}, 1, ".и.", "", 2},
      {"two letters", {"кот зверь", "кит морской зверь", "лис зверь"}, 1, "ли.", "", 3},
      {"start", {"кот зверь", "кит морской зверь"}, 2, "...", "", 2},
      {"start past the end", {"кот зверь", "кит морской зверь"}, 3, "...", "", 0},
      {"nothing fits", {"кот зверь", "кит морской зверь"}, 1, "..с", "", 0},
      {"empty store", {}, 1, "...", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(kComb);
    positions.clear();
    SetDictionary(c.dict);
    const int k = 2;  // the down word of 3 cells from (0, 0)
    std::string cells = W(c.cells.c_str());
    for (int i = 0; i < 3; ++i) CellLetter[0][i] = cells[i];
    WordText[3] = W(c.other.c_str());
    WordDictIndex[k] = 9;
    FilledCount = 4;
    TryFitWord(k, c.start);
    if (c.index == 0) {
      EXPECT_TRUE(WordText[k].empty());
      EXPECT_EQ(Letters(k), cells);
      EXPECT_EQ(Clue(k), "");
      EXPECT_EQ(WordDictIndex[k], 9);
      EXPECT_EQ(FilledCount, 4);
      EXPECT_TRUE(positions.empty());
      continue;
    }
    std::string entry = W(c.dict[c.index - 1].c_str());
    std::size_t blank = entry.find(' ');
    EXPECT_EQ(WordText[k].str(), entry.substr(0, blank));
    EXPECT_EQ(Letters(k), entry.substr(0, blank));
    EXPECT_EQ(Form1->Grid1.Cells(1, k - 1), entry.substr(blank));
    EXPECT_EQ(WordDictIndex[k], c.index);
    EXPECT_EQ(FilledCount, 5);
    EXPECT_EQ(positions, std::vector<int>{833});
  }
}

// A length scanned again and again is grouped by the letter at a known
// place; the scan still takes the first fitting entry in store order from
// its start, and after every change of the store the first of the new
// order: tried here from many starts, each more than the grouping waits
// for, against the first fitting entry worked out from the store itself.
TEST_F(FillTest, RepeatedScansTakeTheFirstFittingEntryInStoreOrder) {
  Prepare(kComb);
  const int k = 2;  // the down word of 3 cells from (0, 0)
  const std::string vowels = W("аоуеи"), fill = W("кр"), clue = W(" подсказка ");
  std::vector<std::string> store;
  for (int i = 0; i < 300; ++i)
    store.push_back(Cp1251ToUtf8(std::string{fill[i % 2], vowels[(i * 7) % 5], fill[(i / 2) % 2]} + clue +
                                 std::to_string(i)));
  store.push_back("кошка другой длины");
  const char middle = vowels[2];
  auto check = [&](const char* when) {
    for (Word start = 1; start <= DictCount + 1; start += 11)
      for (int time = 0; time < 6; ++time) {
        int want = 0;
        for (int i = start; i <= DictCount && !want; ++i)
          if (DictEntries[i].size() > 3 && DictEntries[i][3] == ' ' && DictEntries[i][1] == middle) want = i;
        for (int c = 0; c < 3; ++c) CellLetter[0][c] = c == 1 ? middle : '.';
        WordText[k].clear();
        WordDictIndex[k] = 0;
        TryFitWord(k, start);
        ASSERT_EQ(WordDictIndex[k], want) << when << ", from " << start << ", time " << time;
        if (want) {
          EXPECT_EQ(WordText[k].str(), DictEntries[want].str().substr(0, 3)) << when;
        }
      }
  };
  SetDictionary(store);
  check("as loaded");
  // The rotation moves the entry placed to the end.
  Word first = 0;
  for (int i = 1; i <= DictCount && !first; ++i)
    if (DictEntries[i][1] == middle && DictEntries[i][3] == ' ') first = static_cast<Word>(i);
  for (int c = 0; c < 3; ++c) CellLetter[0][c] = c == 1 ? middle : '.';
  WordText[k].clear();
  TryFitWord(k, 1);
  ASSERT_EQ(WordDictIndex[k], first);
  const std::string placed = DictEntries[first].str();
  MoveUsedWordsToEnd();
  ASSERT_EQ(DictEntries[DictCount].str(), placed);
  check("after a rotation");
  std::reverse(store.begin(), store.end());
  SetDictionary(store);
  check("in another order");
  WordText[k].clear();
}

// An answer already in the crossword is passed over even with another clue,
// in whichever word it stands (the last one included), and crossing words
// agree in their shared letters.
TEST_F(FillTest, NoAnswerTwiceAndCrossingsAgree) {
  struct Case {
    const char* name;
    Rows pattern;
    std::vector<std::string> dict;
    std::vector<const char*> answers;  // of words 1, 2, ...
  } cases[] = {
      {"two crosses",
       {".#.", "###", ".#.", "...", ".#.", "###", ".#."},
       {"кот домашний зверь", "кот другой зверь", "рот часть лица", "сок напиток", "лом инструмент"},
       {"кот", "рот", "сок", "лом"}},
      // The down word crosses both across words and is filled first; it is
      // the last word of the table.
      {"the last word filled first",
       {"###", "#..", "###"},
       {"кот домашний зверь", "кот другой зверь", "кит морской зверь", "тон звук"},
       {"кит", "тон", "кот"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.pattern);
    ASSERT_EQ(WordCount, static_cast<int>(c.answers.size()));
    SetDictionary(c.dict);
    FillCrossword();
    ASSERT_EQ(FilledCount, WordCount);
    for (int k = 1; k <= WordCount; ++k) EXPECT_EQ(U(WordText[k]), c.answers[k - 1]) << k;
    for (int k = 1; k <= WordCount; ++k) EXPECT_NE(Clue(k), " другой зверь");
    ExpectConsistent();
  }
}

// Two fills of the same table with the same store order place the same
// entries in the same order, backtracking included.
TEST_F(FillTest, FillIsDeterministic) {
  const Rows lattice = {
      "#######", "#.#.#.#", "#######", "#.#.#.#", "#######", "#.#.#.#", "#######",
  };
  // A dictionary of 7-letter answers over three letters, so that crossings
  // often agree and often do not.
  std::uint32_t seed = 2024;
  const std::string letters[] = {"а", "о", "е"};
  std::vector<std::string> dict;
  for (int i = 0; i < 60; ++i) {
    std::string answer;
    for (int c = 0; c < 7; ++c) {
      seed = seed * 1103515245u + 12345u;
      answer += letters[(seed >> 16) % 3];
    }
    dict.push_back(answer + " слово " + std::to_string(i));
  }
  MaxFillTries = 16;
  struct Run {
    std::vector<std::string> steps;
    std::vector<std::string> store;
    std::string caption;
    int filled;
  };
  auto run = [&] {
    Prepare(lattice);
    SetDictionary(dict);
    std::vector<std::string> steps;
    onPlace = [&](int) {
      std::string s;
      for (int k = 1; k <= WordCount; ++k) s += U(WordText[k]) + "|";
      steps.push_back(s);
    };
    FillCrossword();
    onPlace = nullptr;
    ExpectConsistent();
    std::string final;
    for (int k = 1; k <= WordCount; ++k)
      final += U(WordText[k]) + Clue(k) + "#" + std::to_string(WordDictIndex[k]) + "|";
    steps.push_back(final);
    return Run{steps, Store(), U(Form1->Caption()), FilledCount};
  };
  Run first = run();
  Run second = run();
  // The fill had to take words out again, else this would prove little.
  ASSERT_GT(first.steps.size(), static_cast<std::size_t>(WordCount) + 2);
  EXPECT_NE(first.caption, "");
  EXPECT_EQ(first.steps, second.steps);
  EXPECT_EQ(first.store, second.store);
  EXPECT_EQ(first.caption, second.caption);
  EXPECT_EQ(first.filled, second.filled);
}

// The comb without an entry for its last word never comes through. Its
// retries alternate: a retry that fails counts (the across word stays out),
// then the across word comes back, the last word fails again after a wrap
// and the rotation counts (the across word is in).
// A fill worked through by hand. The table: across 1 (row 0) and 2 (row 2)
// of 5 cells, down 3, 4 and 5 of 3 cells from columns 0, 2 and 4.
//   1 and 2 take the first two entries of 5 letters, жбвгд and клмно;
//   3 needs ж?к: nothing fits, so 1 and 2 are taken out and 3, from the
//     first entry again, takes шуж;
//   1, back at its first try from entry 1, takes шпрст (ш from 3);
//   2, from entry 1 as well, takes жбвгд again (ж from 3), which it never
//     held but lies before the entry it held last;
//   4 takes рав (р?в) and 5 тед (т?д).
// The rotation then moves the five used entries to the end in word order.
TEST_F(FillTest, HandWorkedFillWithRetryAndRotation) {
  Prepare({"#####", "#.#.#", "#####"});
  ASSERT_EQ(WordCount, 5);
  SetDictionary({"жбвгд один", "клмно два", "шуж три", "шпрст четыре", "рав пять", "тед шесть"});
  FillCrossword();
  EXPECT_EQ(Filling, 1);
  EXPECT_EQ(FilledCount, 5);
  // Two placements, the two taken out, then five.
  EXPECT_EQ(positions, (std::vector<int>{200, 400, 200, 400, 600, 800, 1000}));
  const char* answers[] = {"шпрст", "жбвгд", "шуж", "рав", "тед"};
  const int indexes[] = {4, 1, 3, 5, 6};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(U(WordText[k]), answers[k - 1]) << k;
    EXPECT_EQ(WordDictIndex[k], indexes[k - 1]) << k;
  }
  ExpectConsistent();
  MoveUsedWordsToEnd();
  EXPECT_EQ(Store(), (std::vector<std::string>{"клмно два", "шпрст четыре", "жбвгд один", "шуж три", "рав пять",
                                               "тед шесть"}));
}

TEST_F(FillTest, AttemptLimitEndsRightAfterTheLastCountedAttempt) {
  struct Case { int max; int count; bool acrossIn; int filled; int modified; };
  const Case cases[] = {
      {0, 1, false, 4, 0}, {1, 1, false, 4, 0}, {2, 2, true, 5, 1},
      {3, 3, false, 4, 1}, {4, 4, true, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "MaxFillTries " << c.max);
    Prepare(kComb);
    SetDictionary(kCombWords);
    positions.clear();
    captions.clear();
    DictModified = 0;
    MaxFillTries = static_cast<Byte>(c.max);
    FillCrossword();
    EXPECT_EQ(Filling, 1);
    EXPECT_EQ(U(Form1->Caption()), "Заполнение, " + std::to_string(c.count) + " поп");
    EXPECT_EQ(!WordText[1].empty(), c.acrossIn);
    EXPECT_EQ(FilledCount, c.filled);
    EXPECT_EQ(DictModified, c.modified);
    EXPECT_TRUE(WordText[6].empty());
    ExpectConsistent();
    if (c.max == 4) {
      // The across word came back after the first and after the third
      // counted attempt.
      EXPECT_EQ(positions, (std::vector<int>{167, 333, 500, 667, 833, 833, 833}));
      ASSERT_EQ(captions.size(), 7u);
      EXPECT_EQ(captions[5], "Заполнение, 1 поп");
      EXPECT_EQ(captions[6], "Заполнение, 3 поп");
      // The rotation put the used entries last, in word order.
      EXPECT_EQ(Store(), (std::vector<std::string>{"лес много деревьев", "программа план действий",
                                                   "пол покрытие под ногами", "оса жалящее насекомое",
                                                   "рот часть лица", "мел белый камень"}));
    }
  }
}

// A dictionary of 100 entries or fewer starts every retry from entry 1 and
// so rotates at the next failure; one of 101 entries resumes in place.
TEST_F(FillTest, SmallDictionaryWrapsEveryRetry) {
  for (int size : {100, 101}) {
    SCOPED_TRACE(size);
    auto words = kCombWords;
    while (static_cast<int>(words.size()) < size)
      words.push_back("заполнитель" + std::to_string(words.size()) + " не подходит");
    Prepare(kComb);
    SetDictionary(words);
    DictModified = 0;
    MaxFillTries = 2;
    FillCrossword();
    EXPECT_EQ(U(Form1->Caption()), "Заполнение, 2 поп");
    EXPECT_EQ(DictModified, size <= 100 ? 1 : 0);
    EXPECT_EQ(!WordText[1].empty(), size <= 100);
    EXPECT_EQ(DictCount, size);
  }
}

TEST_F(FillTest, EmptyDictionaryCountsEveryTry) {
  Prepare(kComb);
  SetDictionary({});
  MaxFillTries = 3;
  FillCrossword();
  EXPECT_EQ(U(Form1->Caption()), "Заполнение, 3 поп");
  EXPECT_EQ(FilledCount, 0);
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(Filling, 1);
}

// RemoveWord clears the word's own cells and the cell it shares with the
// word being placed; another crossing cell keeps its letter while a
// neighbour across the removed word holds one. A neighbour beyond the
// field's edge holds none.
TEST_F(FillTest, RemoveWordKeepsLettersOfOtherWords) {
  struct Case {
    const char* name;
    Rows before, after;
    int mx, my, mdir;  // the word taken out
    int kx, ky, kdir;  // the word being placed
  };
  const Case cases[] = {
      {"down word, both neighbours", {"..a.#", "##b##", "..c.#", "pqdrs", "..e.#"},
       {"..#.#", "#####", "..#.#", "pqdrs", "..#.#"}, 2, 0, 1, 0, 1, 0},
      {"down word, left neighbour", {"..a.#", "##b##", "..c.#", "pqd#s", "..e.#"},
       {"..#.#", "#####", "..#.#", "pqd#s", "..#.#"}, 2, 0, 1, 0, 1, 0},
      {"down word, right neighbour", {"..a.#", "##b##", "..c.#", "p#drs", "..e.#"},
       {"..#.#", "#####", "..#.#", "p#drs", "..#.#"}, 2, 0, 1, 0, 1, 0},
      {"down word, no neighbour", {"..a.#", "##b##", "..c.#", "p#d#s", "..e.#"},
       {"..#.#", "#####", "..#.#", "p###s", "..#.#"}, 2, 0, 1, 0, 1, 0},
      {"across word, above and below", {"..#.j", "fgbhi", "..#.k", "#####", "..#.#"},
       {"..#.j", "####i", "..#.k", "#####", "..#.#"}, 0, 1, 0, 2, 0, 1},
      {"across word, no neighbour", {"..#.#", "fgbhi", "..#.#", "#####", "..#.#"},
       {"..#.#", "#####", "..#.#", "#####", "..#.#"}, 0, 1, 0, 2, 0, 1},
      {"shared cell, its neighbours hold letters", {".adg.", "#beh#", ".cfi."},
       {".adg.", "#b#h#", ".cfi."}, 2, 0, 1, 0, 1, 0},
      {"first column, right neighbour", {"a....", "b##..", "c....", "dx#..", "e...."},
       {"#....", "###..", "#....", "dx#..", "#...."}, 0, 0, 1, 0, 1, 0},
      {"first column, no neighbour", {"a....", "b##..", "c....", "d##..", "e...."},
       {"#....", "###..", "#....", "###..", "#...."}, 0, 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawPattern(c.before);
    ClassifyCells();
    FindWords();
    int m = WordAt(c.mx, c.my, c.mdir), k = WordAt(c.kx, c.ky, c.kdir);
    ASSERT_NE(m, 0);
    ASSERT_NE(k, 0);
    WordText[m] = Letters(m);
    Form1->Grid1.SetCells(1, m - 1, " clue");
    WordDictIndex[m] = 7;
    FilledCount = 2;
    RemoveWord(static_cast<Byte>(m), static_cast<Byte>(k));
    for (std::size_t y = 0; y < c.after.size(); ++y)
      for (std::size_t x = 0; x < c.after[y].size(); ++x) {
        char want = c.after[y][x] == '#' ? '.' : c.after[y][x];
        EXPECT_EQ(CellLetter[x][y], want) << "cell " << x << "," << y;
      }
    EXPECT_TRUE(WordText[m].empty());
    EXPECT_EQ(Clue(m), "");
    EXPECT_EQ(WordDictIndex[m], 7);
    EXPECT_EQ(FilledCount, 1);
  }
}

// In a store of more than 100 entries a retry resumes after the entry the
// word held and wraps to entry 1 only near the end. The one wrap below calls
// for one rotation; the retries after it resume in place and rotate nothing.
TEST_F(FillTest, OneWrapOneRotation) {
  std::vector<std::string> words;
  for (int i = 1; i <= 300; ++i) words.push_back("заполнитель" + std::to_string(i) + " не подходит");
  words[10 - 1] = "бант лента";  // the only 4-letter answer; it starts wrong
  words[20 - 1] = "пол покрытие под ногами";
  words[21 - 1] = "оса жалящее насекомое";
  words[22 - 1] = "рот часть лица";
  words[23 - 1] = "мел белый камень";
  words[250 - 1] = "программа план действий";  // late: its retry wraps
  // The across word comes in at 250; the last word fails, takes it out and
  // comes in with "бант"; the across word then fails, wraps, takes out the
  // down words and comes back. The last word fails again: the rotation
  // (attempt 1). Its retry resumes after entry 10 and fails (attempt 2); the
  // across word comes back from the end of the store, the last word fails
  // with no wrap pending, and its retry fails again (attempt 3).
  for (int max : {1, 3}) {
    SCOPED_TRACE(max);
    Prepare(kComb);
    SetDictionary(words);
    MaxFillTries = static_cast<Byte>(max);
    FillCrossword();
    EXPECT_EQ(U(Form1->Caption()), "Заполнение, " + std::to_string(max) + " поп");
    EXPECT_EQ(!WordText[1].empty(), max == 1);
    std::vector<std::string> store = Store();
    EXPECT_EQ(store[9], "бант лента");
    EXPECT_EQ(std::vector<std::string>(store.end() - 5, store.end()),
              (std::vector<std::string>{"программа план действий", "пол покрытие под ногами",
                                        "оса жалящее насекомое", "рот часть лица", "мел белый камень"}));
    EXPECT_EQ(store[295 - 1], "заполнитель300 не подходит");
    if (max == 3) {
      EXPECT_EQ(WordDictIndex[1], 296);
    }
  }
}

// The word that cannot be placed crosses a run of 2 cells: there is no word
// to take out, and the filled down word in the same column stays.
TEST_F(FillTest, CrossingOfATwoCellRunRemovesNothing) {
  Prepare({
      "..#....",
      "#####..",
      ".......",
      "..#....",
      ".###...",
      "..#....",
      ".###...",
  });
  ASSERT_EQ(WordCount, 4);
  const int m = WordAt(2, 3, 1);
  ASSERT_NE(m, 0);
  ASSERT_EQ(WordCross[m], 2);
  ASSERT_EQ(WordCross[WordAt(0, 1, 0)], 1);
  SetDictionary({"окно проём в стене"});
  MaxFillTries = 1;
  FillCrossword();
  EXPECT_EQ(U(Form1->Caption()), "Заполнение, 1 поп");
  EXPECT_EQ(U(WordText[m]), "окно");
  EXPECT_EQ(U(Letters(m)), "окно");
  EXPECT_EQ(FilledCount, 1);
}

TEST_F(FillTest, StopFromAPlacementEndsTheFill) {
  Prepare(kComb);
  auto words = kCombWords;
  words.push_back("агат полудрагоценный камень");
  SetDictionary(words);
  onPlace = [](int n) {
    if (n == 2) Filling = 0;
  };
  FillCrossword();
  EXPECT_EQ(Filling, 0);
  EXPECT_EQ(FilledCount, 2);
  EXPECT_EQ(positions, (std::vector<int>{167, 333}));
  ExpectConsistent();
}

// A stop request from an event handled inside the fill: a timer that fires at
// the fill's first dispatch of events. Every placement takes a millisecond of
// work, so the fill lasts until it dispatches however fast its scan is; the
// timer belongs to an object of the test, so that a timer the fill never
// reached dies with the test instead of stopping the next one's fill.
TEST_F(FillTest, StopFromAnEventEndsTheFill) {
  PrepareCombThatNeverFills();
  onPlace = [](int) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  QObject owner;
  bool fired = false;
  QTimer::singleShot(0, &owner, [&] {
    fired = true;
    Filling = 0;
  });
  FillCrossword();
  EXPECT_TRUE(fired);
  EXPECT_EQ(Filling, 0);
  EXPECT_NE(U(Form1->Caption()), "Заполнение, 255 поп");
  ExpectConsistent();
}

// Counts the paint events of a widget and of its children.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What a timer that fires at every dispatch of a fill sees: the clock and
// the processor time of the fill's thread since the fill's first dispatch,
// and whether the counted widget had been painted by then.
struct Tick {
  double ms, cpuMs;
  bool painted;
};

// Runs the never-ending fill until its window has been painted (and one
// dispatch more) or `limitMs` have passed; returns the ticks.
std::vector<Tick> FillUntilPainted(const PaintCounter& counter, double limitMs) {
  std::vector<Tick> ticks;
  std::chrono::steady_clock::time_point start;
  double cpuStart = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    if (ticks.empty()) {
      start = now;
      cpuStart = cpu;
    }
    ticks.push_back({std::chrono::duration<double, std::milli>(now - start).count(), cpu - cpuStart, counter.count > 0});
    const bool paintedBefore = ticks.size() > 1 && ticks[ticks.size() - 2].painted;
    if (paintedBefore || ticks.back().ms > limitMs) Filling = 0;
  });
  timer.start(0);
  FillCrossword();
  return ticks;
}

// The first tick that saw the painting, or -1.
int FirstPainted(const std::vector<Tick>& ticks) {
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i].painted) return static_cast<int>(i);
  return -1;
}

// A dispatch paints when it begins past the times its painting is due.
// The first tick is seen inside the fill's first dispatch, which the
// pacing counts from, and a tick is seen later than its dispatch began; so
// a painting due once `ms` and `cpuMs` have passed is decided at the latest
// in the dispatch after the first tick past both, and seen by the tick of
// the dispatch after that. Returns that tick's index (ticks.size() when no
// tick passed both), whatever the machine's speed.
std::size_t SeenAtTheLatest(const std::vector<Tick>& ticks, double ms, double cpuMs) {
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i].ms >= ms && ticks[i].cpuMs >= cpuMs) return i + 2;
  return ticks.size();
}

// The window shows the fill's progress while it runs, though it paints less
// often than it handles events, and it goes on painting once the fill is over.
// A loop that gets the processor is painted by its processor time: once a
// tenth of a second (at most a quarter, the longest interval the pacing
// allows) has passed by the clock and by the processor, not only after a
// second.
TEST_F(FillTest, WindowPaintsDuringAndAfterAFill) {
  Form1->Show();
  // The bar starts from empty, as after the start of the program: a test
  // before may have left it on the value where this fill's placements end
  // (833), and a bar that ends up where it was has nothing to repaint.
  // The pause lets the fill start as a command of its own, not as the
  // go-on of a loop that dispatched events a moment ago.
  Form1->ProgressBar1.SetPosition(0);
  Pump(400);
  PaintCounter bar(Form1->ProgressBar1.Widget()), list(Form1->Grid1.Widget());
  PrepareCombThatNeverFills();
  // Every placement inside the fill takes a while, so that the fill lasts
  // long enough for its window to be painted however fast its scan is; it
  // is stopped once that happened.
  onPlace = [](int) {
    // Work, not a sleep: the window is painted by the loop's processor time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  const std::vector<Tick> ticks = FillUntilPainted(bar, 10000);
  const int painted = FirstPainted(ticks);
  ASSERT_GE(painted, 0) << "the window was not painted during the fill";
  EXPECT_LT(bar.count, static_cast<int>(ticks.size())) << "the bar was painted at every dispatch";
  EXPECT_LE(static_cast<std::size_t>(painted), SeenAtTheLatest(ticks, 250, 250))
      << "first painted after " << ticks[painted].ms << " ms, " << ticks[painted].cpuMs << " ms of processor time";
  const int before = list.count;
  Form1->Grid1.SetCells(1, 0, "x");
  for (int waited = 0; waited < 2000 && list.count == before; waited += 10) Pump(10);
  EXPECT_GT(list.count, before);
  Form1->Hide();
  Pump(20);
}

// The fill notes the paintings of its words and puts them on the field when
// the window repaints and when the fill ends: at those moments the window
// shows what painting every step at once shows. The same fill runs twice,
// noted and painted at once, and the field is repaint at the same
// placements of both, as the window repaints what was drawn since its last
// painting; its pixels on the screen then, and the canvas's after the fill
// and on the screen once everything is painted, are the same.
TEST_F(FillTest, NotedPaintingsShowWhatPaintingEveryStepAtOnceShows) {
  Form1->Show();
  Settle();
  UseFieldColours();
  QWidget* w = Form1->Paint.Widget();
  TCanvas& canvas = Form1->Paint.Canvas;
  struct Run {
    std::vector<QImage> shown;  // at the repaints in the fill
    QImage after, settled;      // the canvas after the fill, the screen after the events
    int placements = 0;
  };
  auto run = [&](bool noted) {
    Run r;
    PrepareCombThatNeverFills();
    MaxFillTries = 6;
    DrawEmptyField();
    DrawCrossword();
    Settle();
    onPlace = [&](int n) {
      r.placements = n;
      const TCanvas::Box d = canvas.Drawn();
      w->repaint(d.x1, d.y1, d.x2 - d.x1, d.y2 - d.y1);
      r.shown.push_back(OnScreen(w));
    };
    FillNotesPaintings = noted;
    FillCrossword();
    FillNotesPaintings = true;
    onPlace = nullptr;
    EXPECT_FALSE(canvas.HasDeferred()) << "paintings left noted after the fill";
    r.after = canvas.Image()->copy();
    Settle();
    r.settled = OnScreen(w);
    Filling = 0;
    return r;
  };
  const Run atOnce = run(false), noted = run(true);
  ASSERT_GT(atOnce.placements, 10);
  ASSERT_EQ(noted.shown.size(), atOnce.shown.size());
  for (std::size_t n = 0; n < noted.shown.size(); ++n)
    EXPECT_TRUE(noted.shown[n] == atOnce.shown[n]) << "at placement " << n + 1;
  EXPECT_TRUE(noted.after == atOnce.after) << "the canvas after the fill";
  EXPECT_TRUE(noted.settled == atOnce.settled) << "the screen after the fill";
  // What was compared shows the fill's work: at the first placement, the
  // first word's cells are in the colour of a word being tried.
  const QRgb first = noted.shown.front().pixel(16 * WordX[1] + 8, 16 * WordY[1] + 8);
  EXPECT_EQ(RGBColor(qRed(first), qGreen(first), qBlue(first)), FittingWordColor);
  Form1->Hide();
  Pump(20);
}

// A loop that gets little of the processor (here its placements wait
// rather than work, as on a machine busy with other programs) is painted by
// its own processor time, not by the clock: it does not pay for a painting
// every tenth of a second of the clock, but only once it has had a tenth of
// a second of the processor. Yet it is painted once a second has passed.
TEST_F(FillTest, WindowOfALoopThatGetsLittleOfTheProcessorPaintsWithinASecond) {
  Form1->Show();
  Form1->ProgressBar1.SetPosition(0);
  Pump(400);  // as above
  PaintCounter bar(Form1->ProgressBar1.Widget());
  PrepareCombThatNeverFills();
  onPlace = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
  const std::vector<Tick> ticks = FillUntilPainted(bar, 10000);
  const int painted = FirstPainted(ticks);
  ASSERT_GE(painted, 0) << "the window was not painted during the fill";
  // Not before it was due: the tick that saw the painting came after it.
  EXPECT_TRUE(ticks[painted].ms >= 1000 || ticks[painted].cpuMs >= 100)
      << "painted after " << ticks[painted].ms << " ms, " << ticks[painted].cpuMs << " ms of processor time";
  EXPECT_LE(static_cast<std::size_t>(painted), SeenAtTheLatest(ticks, 1000, 0))
      << "first painted after " << ticks[painted].ms << " ms";
  Form1->Hide();
  Pump(20);
}

// ---- The rotation ----

class RotationTest : public FillTest {
 protected:
  // Word j holds words[j-1] ("" for an unfilled word).
  void SetWords(const std::vector<std::string>& words) {
    WordCount = static_cast<Byte>(words.size());
    for (int k = 1; k <= WordCount; ++k) {
      std::string e = W(words[k - 1].c_str());
      std::size_t blank = e.find(' ');
      WordText[k] = e.substr(0, blank);
      Form1->Grid1.SetCells(1, k - 1, blank == std::string::npos ? "" : e.substr(blank));
    }
  }
};

TEST_F(RotationTest, UsedEntriesMoveToTheEndInWordOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> store, words, after;
  };
  const std::string A = "ель дерево", B = "дом жилище", C = "кот зверь", D = "лес деревья",
                    E = "мир вселенная", X = "сок напиток";
  const Case cases[] = {
      {"example", {A, B, C, D, E}, {C, A}, {B, D, E, C, A}},
      {"unfilled words are skipped", {A, B, C, D}, {D, "", A}, {B, C, D, A}},
      {"nothing filled", {A, B, C}, {"", ""}, {A, B, C}},
      {"no words", {A, B, C}, {}, {A, B, C}},
      {"entry held twice: one copy moves", {A, C, B, C, D}, {C}, {A, B, C, D, C}},
      {"entry no longer in the store", {A, B, C}, {X, B}, {A, C, B}},
      {"same answer, another clue", {A, "кот другой", B}, {C}, {A, "кот другой", B}},
      {"empty entries stay", {A, "", B}, {A}, {"", B, A}},
      {"two words, one entry", {A, B, C}, {B, B}, {A, C, B}},
      {"empty store", {}, {A}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDictionary(c.store);
    DictEntries[DictCount + 1] = "sentinel";
    SetWords(c.words);
    DictModified = 0;
    MoveUsedWordsToEnd();
    EXPECT_EQ(Store(), c.after);
    EXPECT_EQ(DictCount, c.store.size());
    EXPECT_EQ(DictEntries[DictCount + 1], "sentinel");
    EXPECT_EQ(DictModified, 1);
  }
}

// Random stores with repeats and empty entries: the rotation keeps every
// entry exactly as often as before, and ends with the entries of the filled
// words that it found, in word order.
TEST_F(RotationTest, KeepsTheStoreAsAMultiset) {
  std::uint32_t seed = 77;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % n);
  };
  const std::vector<std::string> pool = {"", "ель дерево", "дом жилище", "кот зверь", "лес деревья",
                                         "мир вселенная", "сок напиток"};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> store(next(12)), words(next(6));
    for (auto& e : store) e = pool[next(static_cast<int>(pool.size()))];
    for (auto& w : words) w = pool[next(static_cast<int>(pool.size()))];
    SetDictionary(store);
    SetWords(words);
    MoveUsedWordsToEnd();
    std::vector<std::string> after = Store();
    std::multiset<std::string> a(store.begin(), store.end()), b(after.begin(), after.end());
    EXPECT_EQ(a, b) << "round " << round;
    // The words' entries found in the store, one store copy each, in order.
    std::multiset<std::string> left(store.begin(), store.end());
    std::vector<std::string> moved;
    for (const auto& w : words)
      if (!w.empty() && left.count(w)) {
        left.erase(left.find(w));
        moved.push_back(w);
      }
    ASSERT_GE(after.size(), moved.size());
    EXPECT_TRUE(std::equal(moved.begin(), moved.end(), after.end() - static_cast<long>(moved.size())))
        << "round " << round;
  }
}

}  // namespace

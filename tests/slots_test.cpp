// The cell field, the word table and the slot analysis: clearing, marking,
// classifying the cells, finding, numbering and ordering the words.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "construction/slots.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

using Rows = std::vector<std::string>;

void Analyse() {
  ClassifyCells();
  FindWords();
}

std::string Number(int k) { return Form1->Grid1.Cells(0, k - 1); }

struct Slot {
  int x, y, len, dir;
  auto operator<=>(const Slot&) const = default;
};

Slot SlotOf(int k) { return {WordX[k], WordY[k], WordLen[k], WordDir[k]}; }

// Every maximal run of at least 3 cells with a crossing cell in the visible
// field, across runs row by row, then down runs column by column.
std::vector<Slot> QualifyingRuns() {
  std::vector<Slot> runs;
  for (int dir = 0; dir < 2; ++dir)
    for (int a = 0; a < (dir == 0 ? FieldRows : FieldCols); ++a) {
      int limit = dir == 0 ? FieldCols : FieldRows;
      for (int b = 0; b < limit;) {
        auto kind = [&](int i) { return dir == 0 ? CellKind[i][a] : CellKind[a][i]; };
        if (kind(b) == 0) { ++b; continue; }
        int start = b;
        bool crossing = false;
        while (b < limit && kind(b) != 0) crossing |= kind(b++) == 2;
        if (b - start >= 3 && crossing)
          runs.push_back(dir == 0 ? Slot{start, a, b - start, 0} : Slot{a, start, b - start, 1});
      }
    }
  return runs;
}

// Checks the table against the rules: its words are the qualifying runs (the
// first 255 of them when there are more), numbered 1..N in the reading order
// of their first cells, one number for an across and a down word that start
// in one cell, the down words in number order once there are 4 words.
void ExpectTableFollowsRules() {
  std::vector<Slot> runs = QualifyingRuns();
  if (runs.size() > 255) runs.resize(255);
  ASSERT_EQ(WordCount, runs.size());
  int across = static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const Slot& s) { return s.dir == 0; }));
  ASSERT_EQ(AcrossCount, across);
  for (int k = 1; k <= AcrossCount; ++k) EXPECT_EQ(SlotOf(k), runs[k - 1]) << "across word " << k;
  std::set<Slot> down(runs.begin() + across, runs.end()), table;
  for (int k = AcrossCount + 1; k <= WordCount; ++k) table.insert(SlotOf(k));
  EXPECT_EQ(table, down);

  // Expected numbers from the start cells in reading order.
  std::set<std::pair<int, int>> starts;  // (y, x)
  for (int k = 1; k <= WordCount; ++k) starts.insert({WordY[k], WordX[k]});
  int n = 0;
  std::vector<std::vector<int>> numberAt(64, std::vector<int>(64, 0));
  for (auto [y, x] : starts) numberAt[x][y] = ++n;
  for (int k = 1; k <= WordCount; ++k)
    EXPECT_EQ(Number(k), IntToStrW(numberAt[WordX[k]][WordY[k]], 3)) << "word " << k;
  for (int k = 2; k <= AcrossCount; ++k)
    EXPECT_LT(TextToNumber(Number(k - 1)), TextToNumber(Number(k)));
  if (WordCount >= 4) {
    for (int k = AcrossCount + 2; k <= WordCount; ++k)
      EXPECT_LT(TextToNumber(Number(k - 1)), TextToNumber(Number(k))) << "down word " << k;
    EXPECT_EQ(Form1->Grid1.RowCount(), WordCount);
  } else {
    EXPECT_EQ(Form1->Grid1.RowCount(), 256);
  }
}

class SlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Filling = 0;
    DrawPattern({});
  }
};

TEST_F(SlotsTest, EmptyPatternHasNoWords) {
  AcrossCount = 7;
  Analyse();
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(AcrossCount, 0);
  EXPECT_EQ(Form1->Grid1.RowCount(), 256);
  AcrossCount = 7;
  CountAcrossWords();
  EXPECT_EQ(AcrossCount, 0);
}

TEST_F(SlotsTest, CountAcrossWordsCountsUpToTheFirstDownWord) {
  struct Case { std::vector<int> dirs; int across; };
  const Case cases[] = {
      {{0, 0, 0}, 3}, {{0, 0, 1, 1}, 2}, {{1, 1}, 0}, {{0, 1, 0}, 1}, {{0}, 1},
  };
  for (const Case& c : cases) {
    WordCount = static_cast<Byte>(c.dirs.size());
    for (std::size_t i = 0; i < c.dirs.size(); ++i) WordDir[i + 1] = static_cast<Byte>(c.dirs[i]);
    WordDir[WordCount + 1] = 1;  // a stale word past the table is not looked at
    AcrossCount = 99;
    CountAcrossWords();
    EXPECT_EQ(AcrossCount, c.across) << "words " << c.dirs.size();
  }
}

TEST_F(SlotsTest, ClearCrosswordEmptiesFieldAnswersAndList) {
  DrawPattern({".#.", "###", ".#.", "...", ".#.", "###", ".#."});
  Analyse();
  ASSERT_EQ(WordCount, 4);
  for (int k = 1; k <= 4; ++k) {
    WordText[k] = "abc";
    WordInput[k] = "ab";
    Form1->Grid1.SetCells(1, k - 1, " clue");
  }
  CellKind[63][63] = 2;
  CellLetter[63][63] = 'x';
  HasCrossword = 1;
  ClearCrossword();
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) {
      ASSERT_EQ(CellKind[x][y], 0);
      ASSERT_EQ(CellLetter[x][y], '.');
    }
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_EQ(Form1->Grid1.RowCount(), 256);
  EXPECT_EQ(AcrossCount, 2);  // kept
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(WordText[k].empty());
    EXPECT_EQ(WordInput[k], "ab");  // kept
    EXPECT_EQ(Form1->Grid1.Cells(0, k - 1), "");
    EXPECT_EQ(Form1->Grid1.Cells(1, k - 1), "");
  }
}

TEST_F(SlotsTest, MarkingSetsKindOneAndKeepsLetters) {
  DrawPattern({".#.", "#x#", ".#."});
  ClassifyCells();
  ASSERT_EQ(CellKind[1][1], 2);
  WX = 0, WY = 1, WLen = 3;
  MarkAcrossCells();
  EXPECT_EQ(CellKind[1][1], 1);
  EXPECT_EQ(CellLetter[1][1], 'x');
  WX = 4, WY = 2, WLen = 3;
  MarkDownCells();
  for (int y = 2; y < 5; ++y) EXPECT_EQ(CellKind[4][y], 1);
  EXPECT_EQ(CellKind[4][5], 0);
  EXPECT_EQ(CellKind[5][2], 0);
}

TEST_F(SlotsTest, ClassifyCellsByNeighbours) {
  DrawPattern({
      "#....a",  // a lone cell holding a letter becomes a cell
      "###...",
      "#.#...",
      "..#...",
  });
  CellKind[5][0] = 0;
  Form1->Grid1.SetCells(0, 200, "  9");
  Form1->Grid1.SetCells(1, 255, " clue");
  ClassifyCells();
  EXPECT_EQ(CellKind[0][0], 1);  // vertical neighbour only
  EXPECT_EQ(CellKind[0][1], 2);
  EXPECT_EQ(CellKind[1][1], 1);  // horizontal only
  EXPECT_EQ(CellKind[2][1], 2);
  EXPECT_EQ(CellKind[2][2], 1);
  EXPECT_EQ(CellKind[5][0], 1);
  EXPECT_EQ(CellKind[1][0], 0);
  EXPECT_EQ(Form1->Grid1.Cells(0, 200), "");
  EXPECT_EQ(Form1->Grid1.Cells(1, 255), "");
}

// The eraser takes the horizontal neighbours of a crossing cell: an empty cell
// keeps kind 2, one with a letter or a pencil mark is reset to 1.
TEST_F(SlotsTest, CrossingCellThatLostItsRowNeighbours) {
  for (char letter : {'.', ':', '\xE0'}) {
    DrawPattern({".#.", "###", ".#."});
    CellLetter[1][1] = letter;
    ClassifyCells();
    ASSERT_EQ(CellKind[1][1], 2);
    CellKind[0][1] = CellKind[2][1] = 0;
    ClassifyCells();
    EXPECT_EQ(CellKind[1][1], letter == '.' ? 2 : 1) << "letter " << letter;
  }
}

TEST_F(SlotsTest, ShortRunsAndRunsWithoutCrossingAreNoWords) {
  DrawPattern({
      ".#...#.......",
      "##..#####.###",  // a 2-cell run through a crossing cell; later a 3-run alone
      ".#...#.......",
      "..........##.",
      "..........#..",  // a down run of 2 through a crossing cell
  });
  Analyse();
  ExpectTableFollowsRules();
  ASSERT_EQ(WordCount, 3);
  ASSERT_EQ(AcrossCount, 1);
  EXPECT_EQ(SlotOf(1), (Slot{4, 1, 5, 0}));
  EXPECT_EQ(SlotOf(2), (Slot{1, 0, 3, 1}));
  EXPECT_EQ(SlotOf(3), (Slot{5, 0, 3, 1}));
  EXPECT_EQ(CellKind[1][1], 2);
  EXPECT_EQ(CellKind[10][3], 2);
}

// Three words: numbered, the down words left in column order, the list kept at
// 256 rows and the crossing data of the previous analysis kept.
TEST_F(SlotsTest, ThreeWordsStayInColumnOrder) {
  WordCross[1] = 9;
  WordDictIndex[1] = 77;
  MaxCross = 9;
  DrawPattern({
      "....#..",
      "....#..",
      "#######",
      "#...#..",
      "#......",
  });
  Analyse();
  ASSERT_EQ(WordCount, 3);
  ASSERT_EQ(AcrossCount, 1);
  EXPECT_EQ(SlotOf(2), (Slot{0, 2, 3, 1}));
  EXPECT_EQ(SlotOf(3), (Slot{4, 0, 4, 1}));
  EXPECT_EQ(Number(1), "  2");
  EXPECT_EQ(Number(2), "  2");
  EXPECT_EQ(Number(3), "  1");
  EXPECT_EQ(Form1->Grid1.RowCount(), 256);
  EXPECT_EQ(WordCross[1], 9);
  EXPECT_EQ(WordDictIndex[1], 77);
  EXPECT_EQ(MaxCross, 9);
}

// A fourth word: the down words are sorted by number, the list shrinks to the
// table, and the crossings are counted, first and last cell included.
TEST_F(SlotsTest, FourWordsSortedNumberedAndCounted) {
  for (int k = 1; k <= 4; ++k) WordDictIndex[k] = 5;
  DrawPattern({
      "....#..",
      "....#..",
      "#######",
      "#...#.#",
      "#.....#",
  });
  Analyse();
  ExpectTableFollowsRules();
  ASSERT_EQ(WordCount, 4);
  ASSERT_EQ(AcrossCount, 1);
  EXPECT_EQ(SlotOf(1), (Slot{0, 2, 7, 0}));
  EXPECT_EQ(SlotOf(2), (Slot{4, 0, 4, 1}));
  EXPECT_EQ(SlotOf(3), (Slot{0, 2, 3, 1}));
  EXPECT_EQ(SlotOf(4), (Slot{6, 2, 3, 1}));
  const char* numbers[] = {"  2", "  1", "  2", "  3"};
  const int cross[] = {3, 1, 1, 1};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(Number(k), numbers[k - 1]) << k;
    EXPECT_EQ(WordCross[k], cross[k - 1]) << k;
    EXPECT_EQ(WordDictIndex[k], 0) << k;
  }
  EXPECT_EQ(MaxCross, 3);
  EXPECT_EQ(Form1->Grid1.RowCount(), 4);
}

TEST_F(SlotsTest, FindWordsLeavesAnswersAndClues) {
  DrawPattern({".#.", "###", ".#.", "...", ".#.", "###", ".#."});
  ClassifyCells();
  Form1->Grid1.SetCells(1, 0, " clue");
  WordText[1] = "abc";
  WordInput[1] = "ab";
  FindWords();
  EXPECT_EQ(Form1->Grid1.Cells(1, 0), " clue");
  EXPECT_EQ(WordText[1], "abc");
  EXPECT_EQ(WordInput[1], "ab");
}

// Words against the right and the bottom edge end there, even when a cell
// is left over beyond the edge from a larger field.
TEST_F(SlotsTest, WordsEndAtTheFieldEdge) {
  Rows rows(21, std::string(21, '.'));
  auto plus = [&](int x, int y) {  // the corner of a run across and one down
    rows[y][x - 2] = rows[y][x - 1] = rows[y][x] = '#';
    rows[y - 2][x] = rows[y - 1][x] = '#';
  };
  plus(2, 2);
  plus(20, 20);
  DrawPattern(rows);
  CellKind[21][20] = 1;
  CellKind[20][21] = 1;
  Analyse();
  ExpectTableFollowsRules();
  ASSERT_EQ(WordCount, 4);
  EXPECT_EQ(SlotOf(2), (Slot{18, 20, 3, 0}));
  EXPECT_EQ(SlotOf(4), (Slot{20, 18, 3, 1}));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(WordCross[k], 1) << "its last cell crosses";
  EXPECT_EQ(Number(2), "  4");
  EXPECT_EQ(Number(4), "  3");
}

// A pattern with more words than the table holds keeps the first 255 in scan
// order and still numbers them; no write goes past the table.
TEST_F(SlotsTest, DensePatternFillsTheTableAndNoMore) {
  for (bool transposed : {false, true}) {
    Rows rows(61, std::string(61, '.'));
    for (int a = 0; a < 61; ++a)
      for (int b = 0; b < 61; ++b) {
        bool cell = (a % 2 == 0 && b % 4 != 3) || b % 4 == 1;  // short runs on a comb
        if (cell) (transposed ? rows[b][a] : rows[a][b]) = '#';
      }
    DrawPattern(rows, 61);
    Analyse();
    SCOPED_TRACE(transposed ? "short down runs" : "short across runs");
    EXPECT_EQ(WordCount, 255);
    EXPECT_EQ(AcrossCount, transposed ? 15 : 255);
    ExpectTableFollowsRules();
    EXPECT_EQ(Number(AcrossCount), "255");  // the last start cell is an across word's
  }
}

// Random patterns on fields of the sizes the window allows keep every rule.
TEST_F(SlotsTest, RandomPatternsFollowTheRules) {
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 60; ++round) {
    int size = 19 + 2 * static_cast<int>(next() % 22);
    int density = 30 + static_cast<int>(next() % 50);
    Rows rows(size, std::string(size, '.'));
    for (auto& r : rows)
      for (char& c : r)
        if (static_cast<int>(next() % 100) < density) c = '#';
    DrawPattern(rows, size);
    Analyse();
    SCOPED_TRACE(testing::Message() << "round " << round << " size " << size);
    ExpectTableFollowsRules();
    if (WordCount >= 4) {
      int maxCross = 0;
      for (int k = 1; k <= WordCount; ++k) {
        int c = 0;
        for (int i = 0; i < WordLen[k]; ++i)
          c += (WordDir[k] == 0 ? CellKind[WordX[k] + i][WordY[k]] : CellKind[WordX[k]][WordY[k] + i]) == 2;
        EXPECT_EQ(WordCross[k], c);
        maxCross = std::max(maxCross, c);
      }
      EXPECT_EQ(MaxCross, maxCross);
    }
  }
}

}  // namespace

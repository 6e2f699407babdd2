// Pattern generation: random symmetric patterns, their thinning, and the
// lattice template.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <set>

#include "construction/generate.h"
#include "construction/slots.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// The field as a user sees it: the paint box `size` cells a side, drawn.
void FieldOf(int size) {
  Form1->Paint.SetBounds(8, 8, 16 * size, 16 * size);
  DrawEmptyField();
}

struct Entry {
  int x, y, len, dir;
  bool operator==(const Entry&) const = default;
};
Entry EntryOf(int k) { return {WordX[k], WordY[k], WordLen[k], WordDir[k]}; }

// A snapshot of everything a generation leaves: both planes and the table.
struct Pattern {
  std::array<std::array<Byte, kPlane>, kPlane> kinds;
  std::vector<Entry> words;
  bool operator==(const Pattern&) const = default;
};
Pattern Snapshot() {
  Pattern p;
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) p.kinds[x][y] = CellKind[x][y];
  for (int k = 1; k <= WordCount; ++k) p.words.push_back(EntryOf(k));
  return p;
}

class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Filling = 0;
    PatternSeed = 0;
    UseFieldColours();
    WordCellColor = RGBColor(250, 250, 210);
  }
  void TearDown() override {
    PatternSeed = 0;
    MaxPatternSide = kMaxPatternSide;
  }
};

bool GivenUp() {
  // A pattern that was given up is left unclassified: no crossing cells.
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y)
      if (CellKind[x][y] == 2) return false;
  return WordCount > 128;
}

// Every word of the table is a maximal run of at least 3 cells with a
// crossing cell, in the kinds left at the end, and every such run is in the
// table: the table was found again after the thinning.
void ExpectTableMatchesCells(const std::string& what) {
  int runs = 0;
  for (int dir = 0; dir < 2; ++dir)
    for (int line = 0; line < FieldRows; ++line) {
      int i = 0;
      while (i < FieldCols) {
        auto kind = [&](int j) { return dir == 0 ? CellKind[j][line] : CellKind[line][j]; };
        if (kind(i) == 0) { ++i; continue; }
        int start = i;
        bool crossing = false;
        while (i < FieldCols && kind(i) != 0) crossing |= kind(i++) == 2;
        if (i - start < 3 || !crossing) continue;
        ++runs;
        Entry want = dir == 0 ? Entry{start, line, i - start, 0} : Entry{line, start, i - start, 1};
        bool found = false;
        for (int k = 1; k <= WordCount; ++k) found |= EntryOf(k) == want;
        EXPECT_TRUE(found) << what << ": run at " << want.x << "," << want.y << " dir " << dir;
      }
    }
  EXPECT_EQ(runs, WordCount) << what;
  for (int k = 1; k <= WordCount; ++k) EXPECT_GE(WordLen[k], 3) << what;
}

TEST_F(GenerateTest, PatternsAreSymmetricAndAnalysed) {
  int classified = 0;
  for (int size : {19, 21, 31}) {
    FieldOf(size);
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
      PatternSeed = seed;
      GeneratePattern();
      std::string what = "size " + std::to_string(size) + " seed " + std::to_string(seed);
      ASSERT_EQ(Half, size / 2) << what;
      EXPECT_EQ(HasCrossword, 0) << what;
      if (GivenUp()) continue;
      ++classified;
      // Mirrored left to right and top to bottom, kinds included; the
      // thinning removes mirrored cells.
      for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
          ASSERT_EQ(CellKind[x][y], CellKind[size - 1 - x][y]) << what << " at " << x << "," << y;
          ASSERT_EQ(CellKind[x][y], CellKind[x][size - 1 - y]) << what << " at " << x << "," << y;
        }
      // Nothing outside the field, the border included.
      for (int i = 0; i < kPlane; ++i)
        for (int j = size; j < kPlane; ++j) ASSERT_TRUE(CellKind[i][j] == 0 && CellKind[j][i] == 0) << what;
      ExpectTableMatchesCells(what);
      for (int k = 1; k <= WordCount; ++k) EXPECT_EQ(WordDir[k], k > AcrossCount ? 1 : 0) << what;
    }
  }
  EXPECT_GT(classified, 300);
}

// Patterns worked out for fixed seeds by tools/model_patterns.py, which
// computes the generation step by step in its own code (random numbers,
// pairs, mirror passes, slots, thinning), apart from the program's:
//   21 cells, seed 3: pairs placed after the 100th attempt, and a word
//     placed 2 cells past the end of another (the least spacing);
//   37 cells, seed 305: 16 pairs, 128 words before the thinning, the most
//     that is not given up;
//   61 cells (a maximised window), seed 7: made on the centred square of
//     37 cells, columns and rows 12 to 48;
//   39 cells, seed 11: the first field beyond the square, which leaves
//     column and row 0 and 38 empty (on the whole field the same seed
//     gives 80 words).
TEST_F(GenerateTest, FixedSeedsGiveTheModelsPatterns) {
  struct Case { int field; std::uint32_t seed; PatternSummary pattern; } cases[] = {
      {21, 3, {18, 149, 0xcc7e5fd01ba97006ull}},
      {37, 305, {92, 504, 0xc747c45577899601ull}},
      {21, 4242, {40, 208, 0x14d66def69942b39ull}},
      {61, 7, {56, 380, 0x90b9ab1a3899c451ull}},
      {39, 11, {72, 488, 0xd270bafd366f58b1ull}},
  };
  for (const auto& c : cases) {
    FieldOf(c.field);
    PatternSeed = c.seed;
    GeneratePattern();
    EXPECT_EQ(SummariseField(), c.pattern) << c.field << " cells, seed " << c.seed;
    const int outside = (c.field - std::min(c.field, kMaxPatternSide)) / 2;
    for (int x = 0; x < c.field; ++x)
      for (int y = 0; y < c.field; ++y)
        if (x < outside || y < outside || x >= c.field - outside || y >= c.field - outside) {
          ASSERT_EQ(CellKind[x][y], 0) << c.field << " cells, seed " << c.seed << ": " << x << "," << y;
        }
  }
}

TEST_F(GenerateTest, SameSeedSamePattern) {
  FieldOf(21);
  PatternSeed = 77;
  GeneratePattern();
  Pattern first = Snapshot();
  EXPECT_EQ(PatternSeed, 78u);  // the next call draws anew
  GeneratePattern();
  Pattern next = Snapshot();
  PatternSeed = 77;
  GeneratePattern();
  EXPECT_EQ(Snapshot(), first);
  EXPECT_FALSE(next == first);
  // Seeded from the clock, calls differ as well.
  PatternSeed = 0;
  std::vector<Pattern> seen;
  for (int i = 0; i < 3; ++i) {
    GeneratePattern();
    seen.push_back(Snapshot());
  }
  EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2]);
}

// On a large field the quarter holds more than 32 words, and the pattern is
// given up before classification: the raw generated table is then visible.
// The generation on the whole of a large field, as the build no longer uses
// it (see the centred square below).
TEST_F(GenerateTest, GivenUpPatternShowsTheQuarterAndItsImages) {
  MaxPatternSide = 61;
  FieldOf(61);
  const int C = 61, H = 30;
  int givenUp = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    PatternSeed = seed;
    GeneratePattern();
    std::string what = "seed " + std::to_string(seed);
    if (!GivenUp()) continue;
    ++givenUp;
    EXPECT_EQ(AcrossCount, 0) << what;
    // The quarter's words end where the first across image begins.
    int n = 1;
    while (n < WordCount && !(WordDir[n + 1] == 0 && WordX[n + 1] >= H)) ++n;
    ASSERT_EQ(n % 2, 0) << what;
    if (WordCount < 255) {
      EXPECT_EQ(WordCount, 4 * n) << what;
    } else {
      EXPECT_GT(4 * n, 255) << what;
    }
    for (int k = 1; k <= n; k += 2) {
      Entry a = EntryOf(k), d = EntryOf(k + 1);
      EXPECT_EQ(a.dir, 0) << what;
      EXPECT_EQ(d, (Entry{a.y, a.x, a.len, 1})) << what << " word " << k;
      // Lengths 4 to 9 inside the quarter; a word that would end next to
      // the centre column is halved to end on it.
      EXPECT_LE(a.x + a.len - 1, H) << what;
      EXPECT_LE(a.y, H) << what;
      bool endsOnCentre = a.x + a.len - 1 == H;
      EXPECT_TRUE(endsOnCentre ? a.len == 2 || a.len == 4 : a.len >= 4 && a.len <= 9 && a.x + a.len < H)
          << what << " word " << k;
      // Each new word keeps its distance from every entry placed before it.
      for (int j = 1; j < k; ++j) {
        Entry e = EntryOf(j);
        bool close = e.y - 1 <= a.y && a.y <= e.y + 1 && a.x <= e.x + e.len + 1 && a.x + a.len >= e.x - 1;
        EXPECT_FALSE(close) << what << " word " << k << " near " << j;
      }
    }
    // The three images, pass by pass.
    for (int k = 1; k <= n; ++k) {
      Entry e = EntryOf(k);
      Entry lr = e.dir == 0 ? Entry{C - e.x - e.len, e.y, e.len, 0} : Entry{C - e.x - 1, e.y, e.len, 1};
      Entry tb = e.dir == 0 ? Entry{e.x, C - e.y - 1, e.len, 0} : Entry{e.x, C - e.y - e.len, e.len, 1};
      Entry both = e.dir == 0 ? Entry{C - e.x - e.len, C - e.y - 1, e.len, 0}
                              : Entry{C - e.x - 1, C - e.y - e.len, e.len, 1};
      if (n + k <= WordCount) {
        EXPECT_EQ(EntryOf(n + k), lr) << what;
      }
      if (2 * n + k <= WordCount) {
        EXPECT_EQ(EntryOf(2 * n + k), tb) << what;
      }
      if (3 * n + k <= WordCount) {
        EXPECT_EQ(EntryOf(3 * n + k), both) << what;
      }
    }
    // Cells marked eight-fold symmetric, all of kind 1.
    for (int x = 0; x < C; ++x)
      for (int y = 0; y < C; ++y) {
        ASSERT_LE(CellKind[x][y], 1) << what;
        ASSERT_EQ(CellKind[x][y], CellKind[y][x]) << what;
        ASSERT_EQ(CellKind[x][y], CellKind[C - 1 - x][y]) << what;
        ASSERT_EQ(CellKind[x][y], CellKind[x][C - 1 - y]) << what;
      }
  }
  EXPECT_GT(givenUp, 20);
}

TEST_F(GenerateTest, FieldWithoutRoomForAWordEndsAtOnce) {
  for (int size : {0, 7}) {
    Form1->Paint.SetBounds(8, 8, std::max(1, 16 * size), std::max(1, 16 * size));
    DrawEmptyField();
    FieldRows = FieldCols = static_cast<Word>(size);
    PatternSeed = 5;
    GeneratePattern();
    EXPECT_EQ(WordCount, 0) << size;
    EXPECT_EQ(Half, size / 2) << size;
  }
}

// The thinning on laid patterns of a 19-cell field (Half 9).
TEST_F(GenerateTest, ThinningCutsWordsOfMoreThanThreeCrossings) {
  // An across word of 8 cells from column 0 and its image from column 11,
  // each crossed four times by down words of 3 cells.
  std::vector<std::string> rows = {
      "#.#.#.#.....#.#.#.#",
      "########...########",
      "#.#.#.#.....#.#.#.#",
  };
  LayPattern(rows, 19);
  Half = 9;
  ASSERT_EQ(AcrossCount, 2);
  ThinPattern();
  EXPECT_EQ(CellKind[4][1], 0);   // s + L div 2
  EXPECT_EQ(CellKind[14][1], 0);  // its image: s + L - 1 - L div 2
  // The down word through the cut cell has lost its crossing and no other
  // cell goes.
  int cells = 0;
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 3; ++y) cells += CellKind[x][y] != 0;
  EXPECT_EQ(cells, 16 + 16 - 2);

  // Exactly three crossings keep every cell.
  LayPattern({"#.#.#..", "#######", "#.#.#.."}, 19);
  Half = 9;
  ThinPattern();
  for (int x = 0; x < 7; ++x) EXPECT_NE(CellKind[x][1], 0) << x;

  // A down word of 9 cells crossed four times loses row s + L div 2.
  LayPattern({"..#..", "#####", "..#..", "#####", "..#..", "#####", "..#..", "#####", "..#.."}, 19);
  Half = 9;
  ThinPattern();
  for (int y = 0; y < 9; ++y) EXPECT_EQ(CellKind[2][y] == 0, y == 4) << y;

  // A removal is seen by later words: the cut of the across word in row 1
  // takes one of the four crossings of the long down word in column 4,
  // which then keeps all its cells.
  LayPattern({"#.#.#.#.", "########", "#.#.#.#.", "...###", "....#", "...###", "....#", "...###", "....#"}, 19);
  Half = 9;
  ThinPattern();
  EXPECT_EQ(CellKind[4][1], 0);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(CellKind[4][y] == 0, y == 1) << y;
}

// A seed that gives the wanted side of the lattice (p = 0 or 1), found by
// trying seeds; every seed gives one of the two.
std::uint32_t LatticeSeed(bool even) {
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    PatternSeed = seed;
    MakeLatticeTemplate();
    if ((U(Form1->Caption()).find("нечетная") == std::string::npos) == even) return seed;
  }
  ADD_FAILURE() << "no seed for this side";
  return 1;
}

TEST_F(GenerateTest, LatticeTemplate) {
  struct Case { int size; bool odd; int words; const char* caption; } cases[] = {
      {19, true, 20, "Решетчатая заготовка  нечетная"},
      {19, false, 18, "Решетчатая заготовка  четная"},
      {21, true, 22, "Решетчатая заготовка  нечетная"},
      {21, false, 20, "Решетчатая заготовка  четная"},
  };
  for (const auto& c : cases) {
    FieldOf(c.size);
    std::uint32_t seed = LatticeSeed(!c.odd);
    AnswersShown = 1;
    PatternModified = 0;
    HasCrossword = 1;
    WordInput[1] = "x";
    PatternSeed = seed;
    MakeLatticeTemplate();
    std::string what = std::to_string(c.size) + (c.odd ? " odd" : " even");
    EXPECT_EQ(U(Form1->Caption()), c.caption) << what;
    EXPECT_EQ(WordCount, c.words) << what;
    EXPECT_EQ(AcrossCount, c.words / 2) << what;
    EXPECT_EQ(AnswersShown, 0) << what;
    EXPECT_EQ(PatternModified, 1) << what;
    EXPECT_EQ(HasCrossword, 0) << what;
    EXPECT_EQ(WordInput[1], "x") << what;
    const int p = c.odd ? 0 : 1;
    for (int k = 1; k <= WordCount; ++k) {
      EXPECT_EQ(WordLen[k], c.size) << what;
      int line = k <= AcrossCount ? k - 1 : k - AcrossCount - 1;
      EXPECT_EQ(k <= AcrossCount ? WordY[k] : WordX[k], 2 * line + p) << what << " word " << k;
      EXPECT_EQ(k <= AcrossCount ? WordX[k] : WordY[k], 0) << what << " word " << k;
    }
    EXPECT_EQ(Form1->Grid1.RowCount(), c.words) << what;
    // Cells only on the lines; the border row and column stay empty.
    for (int x = 0; x <= c.size; ++x)
      for (int y = 0; y <= c.size; ++y) {
        bool inside = x < c.size && y < c.size;
        bool onLine = inside && (x % 2 == p || y % 2 == p);
        int want = !onLine ? 0 : (x % 2 == p && y % 2 == p) ? 2 : 1;
        ASSERT_EQ(CellKind[x][y], want) << what << " at " << x << "," << y;
      }
    // Drawn: line cells in the word colour, the holes in the field colour.
    TCanvas& canvas = Form1->Paint.Canvas;
    EXPECT_EQ(canvas.Pixel(InCell(1 - p), InCell(p)), WordCellColor) << what;
    EXPECT_EQ(canvas.Pixel(16 * (1 - p) + 8, 16 * (1 - p) + 8), FieldColor) << what;
  }
}

TEST_F(GenerateTest, LatticeDoesNothingDuringAFillOrInsideAnotherCommand) {
  ShowMainWindow();
  FieldOf(21);
  LayPattern({"#####", "#.#.#", "#####"}, 21);
  Form1->SetCaption("before");
  PatternModified = 0;
  Pattern before = Snapshot();

  // F10 while a fill runs.
  Filling = 1;
  Form1->Grid1.SetFocus();
  PressKey(Qt::Key_F10);
  Filling = 0;
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Form1->Caption(), "before");
  EXPECT_EQ(PatternModified, 0);

  // F10 handled while another command's loop processes window messages.
  bool ran = false;
  QTimer::singleShot(0, [&] {
    PressKey(Qt::Key_F10);
    ran = true;
  });
  QElapsedTimer clock;
  clock.start();
  while (!ran && clock.elapsed() < 3000) Application.ProcessMessages();
  ASSERT_TRUE(ran);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Form1->Caption(), "before");

  // The same key on its own lays the lattice.
  PressKey(Qt::Key_F10);
  EXPECT_EQ(U(Form1->Caption()).rfind("Решетчатая заготовка", 0), 0u);
  EXPECT_EQ(PatternModified, 1);
}

}  // namespace

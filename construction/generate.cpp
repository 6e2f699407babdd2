// Pattern generation: random symmetric patterns for the build command, and
// the lattice template of full-length lines (F10).
#include "construction/generate.h"

#include "construction/slots.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/busy.h"
#include "shared/words.h"

std::uint32_t PatternSeed = 0;
int MaxPatternSide = kMaxPatternSide;

namespace {

// The most pairs of words laid in the quarter of one pattern (each pair an
// across word and its down copy); the attempt limit ends the quarter first.
constexpr int kMaxQuarterPairs = 128;

void SeedRandom() {
  if (PatternSeed == 0) {
    Rng.Randomize();
    return;
  }
  Rng.Seed(PatternSeed);
  PatternSeed = PatternSeed + 1 == 0 ? 1 : PatternSeed + 1;
}

// Appends a word to the table while it has room; `total` counts every word
// generated, stored or not.
void AppendWord(int x, int y, int len, int dir, int& total) {
  ++total;
  if (WordCount >= kWordSlots - 1) return;
  ++WordCount;
  WordX[WordCount] = static_cast<Byte>(x);
  WordY[WordCount] = static_cast<Byte>(y);
  WordLen[WordCount] = static_cast<Byte>(len);
  WordDir[WordCount] = static_cast<Byte>(dir);
}

void MarkRun(int x, int y, int len, int dir) {
  WX = static_cast<std::int8_t>(x);
  WY = static_cast<std::int8_t>(y);
  WLen = static_cast<std::int8_t>(len);
  if (dir == 0) MarkAcrossCells();
  else MarkDownCells();
}

// A new word of the quarter keeps one free cell on every side of the words
// placed so far; every entry, down copies too, is judged as if it lay across.
bool TooClose(int x, int y, int len) {
  for (int k = 1; k <= WordCount; ++k)
    if (WordY[k] - 1 <= y && y <= WordY[k] + 1 && x <= WordX[k] + WordLen[k] + 1 &&
        x + len >= WordX[k] - 1)
      return true;
  return false;
}

}  // namespace

// Makes one random pattern: pairs of an across word and its transposed copy
// in the top-left quarter, reflected three ways; words with many crossings
// lose one cell. WordCount is the slot count of the result, or the number of
// generated words when there were too many to go on.
//
// A field wider than MaxPatternSide gets its pattern on the centred square
// of that side; the cells around it stay empty. The quarter is the
// square's; the mirror images, the thinning and the centre cell are the
// field's, which the square shares.
void GeneratePattern() {
  ClearCrossword();
  WordCount = 0;
  AcrossCount = 0;
  SeedRandom();
  Half = static_cast<Byte>(FieldRows / 2);
  // q: the quarter's last row and column, counted from o, its first.
  const int q = FieldRows > MaxPatternSide ? MaxPatternSide / 2 : Half;
  const int o = Half - q;

  // The quarter. Below 4 no length fits, and redrawing it would never end:
  // such a field gets no words.
  int total = 0;
  int pairs = kMaxQuarterPairs, attempts = 0;
  while (q >= 4) {
    Application.ProcessMessages();
    int L = 4 + static_cast<int>(Rng.Random(6));
    if (L > q) continue;
    if (++attempts > 200) break;
    int X = o + static_cast<int>(Rng.Random(static_cast<std::uint32_t>(q - L + 1)));
    int Y = o + static_cast<int>(Rng.Random(static_cast<std::uint32_t>(q + 1)));
    // A word that would end next to the centre column is halved (rounded up
    // to even) and moved to end on the centre column.
    if (X + L >= Half) {
      L /= 2;
      if (L % 2 == 1) ++L;
      X = Half - L + 1;
    }
    if (TooClose(X, Y, L)) continue;
    MarkRun(X, Y, L, 0);
    AppendWord(X, Y, L, 0, total);
    MarkRun(Y, X, L, 1);
    AppendWord(Y, X, L, 1, total);
    if (--pairs == 0) break;
  }

  // The three mirror images of every word of the quarter.
  const int n = WordCount;
  const int C = FieldCols, R = FieldRows;
  for (int pass = 1; pass <= 3; ++pass)
    for (int k = 1; k <= n; ++k) {
      int x = WordX[k], y = WordY[k], L = WordLen[k], dir = WordDir[k];
      bool mirrorX = pass != 2, mirrorY = pass != 1;
      if (mirrorX) x = dir == 0 ? C - x - L : C - x - 1;
      if (mirrorY) y = dir == 0 ? R - y - 1 : R - y - L;
      MarkRun(x, y, L, dir);
      AppendWord(x, y, L, dir, total);
    }
  // Too many words for the build to use: give the pattern up unclassified.
  if (total > kMaxWords) {
    WordCount = static_cast<Byte>(total > 255 ? 255 : total);
    return;
  }

  ClassifyCells();
  FindWords();
  ThinPattern();
  FindWords();
}

// A word with more than 3 crossings loses one cell near its middle, on the
// centre's side mirrored, so that the pattern stays symmetric. The counts
// read the kinds as they are at that moment: a removal is seen by every
// later word. Works on the table of the last analysis; kinds are not
// recomputed.
void ThinPattern() {
  for (int k = 1; k <= WordCount; ++k) {
    const int L = WordLen[k];
    int crossings = 0;
    for (int i = 0; i < L; ++i)
      if (const WordCell cell = CellOfWord(k, i); CellKind[cell.x][cell.y] == 2)
        ++crossings;
    if (crossings <= 3) continue;
    const int s = WordDir[k] == 0 ? WordX[k] : WordY[k];
    const int cut = s > Half ? s + L - 1 - L / 2 : s + L / 2;
    if (WordDir[k] == 0) CellKind[cut][WordY[k]] = 0;
    else CellKind[WordX[k]][cut] = 0;
  }
}

// Lays full-length lines on every second row and column, starting on row
// and column 0 or 1 at random, as a blank for drawing and refilling.
void MakeLatticeTemplate() {
  // It replaces the pattern: never while a fill works on it, nor inside
  // another command's loop.
  if (TablesHeldByAnother()) return;
  ClearCrossword();
  DrawEmptyField();
  AnswersShown = 0;
  PatternModified = 1;
  SeedRandom();
  const int p = static_cast<int>(Rng.Random(2));
  WordCount = 0;
  int total = 0;
  for (int j = 0; j <= FieldCols / 2; ++j) {
    MarkRun(0, 2 * j + p, FieldCols, 0);
    AppendWord(0, 2 * j + p, FieldCols, 0, total);
    MarkRun(2 * j + p, 0, FieldCols, 1);
    AppendWord(2 * j + p, 0, FieldCols, 1, total);
  }
  // The last line lies just outside the field when p = 1: the border row
  // and column stay empty.
  for (int i = 0; i <= FieldCols; ++i) {
    CellKind[i][FieldRows] = 0;
    CellLetter[i][FieldRows] = '.';
    CellKind[FieldCols][i] = 0;
    CellLetter[FieldCols][i] = '.';
  }
  ClassifyCells();
  FindWords();
  DrawCrossword();
  Form1->SetCaption(Cat(RU("Решетчатая заготовка "), p == 0 ? RU(" нечетная") : RU(" четная")));
}

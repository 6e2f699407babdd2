#include "construction/slots.h"

#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/words.h"

namespace {

inline bool IsCell(int x, int y) { return CellKind[x][y] != 0; }

// Appends word WordCount + 1 when the run of `len` cells from (x, y) in
// direction `dir` is a word: at least 3 cells and at least one crossing cell.
// A table that is full drops further runs.
void AppendRun(int x, int y, int len, int dir) {
  if (len < 3 || WordCount >= kWordSlots - 1) return;
  bool crossing = false;
  for (int i = 0; i < len && !crossing; ++i)
    crossing = CellKind[dir == 0 ? x + i : x][dir == 0 ? y : y + i] == 2;
  if (!crossing) return;
  ++WordCount;
  WordX[WordCount] = static_cast<Byte>(x);
  WordY[WordCount] = static_cast<Byte>(y);
  WordLen[WordCount] = static_cast<Byte>(len);
  WordDir[WordCount] = static_cast<Byte>(dir);
}

}  // namespace

void ClearCrossword() {
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) {
      CellKind[x][y] = 0;
      CellLetter[x][y] = '.';
    }
  TStringGrid& g = Form1->Grid1;
  for (int k = 1; k <= WordCount; ++k) {
    WordText[k].clear();
    g.SetCells(0, k - 1, "");
    g.SetCells(1, k - 1, "");
  }
  g.SetRowCount(kWordSlots);
  WordCount = 0;
  HasCrossword = 0;
}

void MarkAcrossCells() {
  for (int i = 0; i < WLen; ++i) CellKind[WX + i][WY] = 1;
}

void MarkDownCells() {
  for (int i = 0; i < WLen; ++i) CellKind[WX][WY + i] = 1;
}

void ClassifyCells() {
  for (int x = 0; x < FieldCols; ++x)
    for (int y = 0; y < FieldRows; ++y)
      if (CellLetter[x][y] != '.') CellKind[x][y] = 1;
  for (int y = 0; y < FieldRows; ++y)
    for (int x = 0; x < FieldCols; ++x) {
      if (!IsCell(x, y)) continue;
      bool horizontal = (x > 0 && IsCell(x - 1, y)) || IsCell(x + 1, y);
      bool vertical = (y > 0 && IsCell(x, y - 1)) || IsCell(x, y + 1);
      if (horizontal) CellKind[x][y] = vertical ? 2 : 1;
    }
  TStringGrid& g = Form1->Grid1;
  for (int r = 0; r < kWordSlots; ++r) {
    g.SetCells(0, r, "");
    g.SetCells(1, r, "");
  }
}

void FindWords() {
  TStringGrid& g = Form1->Grid1;
  WordCount = 0;
  g.SetRowCount(kWordSlots);
  // Across runs, row by row; a run ends at the border column at the latest.
  for (int y = 0; y < FieldRows; ++y) {
    int x = 0;
    while (x < FieldCols) {
      if (!IsCell(x, y)) { ++x; continue; }
      int start = x;
      while (x < FieldCols && IsCell(x, y)) ++x;
      AppendRun(start, y, x - start, 0);
    }
  }
  AcrossCount = WordCount;
  // Down runs, column by column.
  for (int x = 0; x < FieldCols; ++x) {
    int y = 0;
    while (y < FieldRows) {
      if (!IsCell(x, y)) { ++y; continue; }
      int start = y;
      while (y < FieldRows && IsCell(x, y)) ++y;
      AppendRun(x, start, y - start, 1);
    }
  }
  // Numbers in the reading order of the first cells; a down word that starts
  // where an across word starts shares its number.
  int n = 0;
  for (int y = 0; y < FieldRows; ++y)
    for (int x = 0; x < FieldCols; ++x)
      for (int k = 1; k <= WordCount; ++k) {
        if (WordX[k] != x || WordY[k] != y) continue;
        if (WordDir[k] == 0) {
          g.SetCells(0, k - 1, IntToStrW(++n, 3));
        } else {
          int shared = 0;
          for (int a = 1; a <= AcrossCount; ++a)
            if (WordX[a] == x && WordY[a] == y) { shared = a; break; }
          if (shared) g.SetCells(0, k - 1, g.Cells(0, shared - 1));
          else g.SetCells(0, k - 1, IntToStrW(++n, 3));
        }
      }
  if (WordCount < 4) return;
  // Down words by ascending number (a selection sort, as few swaps as words).
  for (int i = AcrossCount + 1; i <= WordCount; ++i) {
    int best = i;
    for (int j = i + 1; j <= WordCount; ++j)
      if (TextToNumber(g.Cells(0, j - 1)) < TextToNumber(g.Cells(0, best - 1))) best = j;
    if (best == i) continue;
    std::string t = g.Cells(0, i - 1);
    g.SetCells(0, i - 1, g.Cells(0, best - 1));
    g.SetCells(0, best - 1, t);
    std::swap(WordX[i], WordX[best]);
    std::swap(WordY[i], WordY[best]);
    std::swap(WordLen[i], WordLen[best]);
  }
  MaxCross = 0;
  for (int k = 1; k <= WordCount; ++k) {
    WordDictIndex[k] = 0;
    int c = 0;
    for (int i = 0; i < WordLen[k]; ++i)
      if (const WordCell cell = CellOfWord(k, i); CellKind[cell.x][cell.y] == 2) ++c;
    WordCross[k] = static_cast<Byte>(c);
    if (WordCross[k] > MaxCross) MaxCross = WordCross[k];
  }
  g.SetRowCount(WordCount);
}

void CountAcrossWords() {
  int k = 1;
  while (k <= WordCount && WordDir[k] != 1) ++k;
  AcrossCount = static_cast<Byte>(k - 1);
}

// Every operation paints at once onto the paint box; no picture of the field
// is kept, and every repaint draws it again from the cell field, the word
// table and the word list.
#include "face/drawing.h"

#include <algorithm>
#include <csignal>

#include "face/answers.h"
#include "face/vk1u1_4.h"
#include "shared/words.h"

namespace {

TCanvas& Canvas() { return Form1->Paint.Canvas; }


// How deep the thread is inside the field's painting.
volatile std::sig_atomic_t PaintDepth = 0;
struct Painting {
  Painting() { PaintDepth = PaintDepth + 1; }
  ~Painting() { PaintDepth = PaintDepth - 1; }
};

void CellOf(Byte k, int i, int& x, int& y) {
  const WordCell cell = CellOfWord(k, i);
  x = cell.x;
  y = cell.y;
}

void TextAt(int x, int y, std::string_view text) { Canvas().TextOut(CellPixel(x) + 3, CellPixel(y) + 1, text); }

// The colour of a word by how much of it was typed: only lengths count.
TColor TypedColour(Byte k) {
  std::size_t n = WordInput[k].size();
  if (n == 0) return WordCellColor;
  return n == WordText[k].size() ? FoundWordColor : WrongEntryColor;
}

}  // namespace

// The cell box: 17 by 17 pixels on the cell's four grid lines.
void CellBox(int x, int y) { Canvas().Rectangle(CellPixel(x), CellPixel(y), CellPixel(x) + 17, CellPixel(y) + 17); }

void CellLetterAt(int x, int y, char letter) {
  const char text[2] = {' ', letter};
  TextAt(x, y, std::string_view(text, 2));
}

void DrawEmptyField() {
  Painting painting;
  TCanvas& c = Canvas();
  FieldHeight = static_cast<Word>(Form1->Paint.Height());
  FieldWidth = static_cast<Word>(Form1->Paint.Width());
  CellSize = 16;
  FieldRows = static_cast<Word>(RoundHalfEven(FieldHeight / static_cast<double>(CellSize)));
  FieldCols = static_cast<Word>(RoundHalfEven(FieldWidth / static_cast<double>(CellSize)));
  c.Pen.Mode = pmCopy;
  c.Pen.Color = clGray;
  c.Brush.Color = FieldColor;
  // The field's box in its colour, then the grid lines in grey.
  c.RuledBox(FieldWidth, FieldHeight, 16, FieldRows, FieldCols);
  c.Brush.Color = clWhite;
}

namespace {

// The cell boxes of a word of that place in the colour, at once.
void PaintCellBoxes(int wx, int wy, int len, int dir, TColor colour) {
  TCanvas& c = Canvas();
  c.Brush.Color = colour;
  c.Pen.Color = clGray;
  // The word's cell boxes (CellBox each) in one drawing.
  c.CellBoxes(CellPixel(wx), CellPixel(wy), CellSize, dir == 0 ? len : 1, dir == 0 ? 1 : len);
  c.Brush.Color = WordCellColor;
}

// PaintWordCells for the routines that paint the whole field: at once.
void PaintWordNow(Byte k, TColor colour) {
  WX = static_cast<std::int8_t>(WordX[k]);
  WY = static_cast<std::int8_t>(WordY[k]);
  WLen = static_cast<std::int8_t>(WordLen[k]);
  PaintCellBoxes(WordX[k], WordY[k], WordLen[k], WordDir[k], colour);
}

// A fill paints the cells of its words at every placement and removal,
// hundreds of thousands of times, while the window shows the field only
// when it repaints. So while it runs a word's painting is only noted, and
// the canvas draws the notes when its pixels count (a repaint, a read, any
// other drawing) and the fill draws them when it ends. The boxes of the
// cells never overlap inside and their outlines are all grey, so a pixel
// depends only on the last colour its cell was painted in: painting each
// noted word once, in its last colour and in the order of those last
// paintings, gives the pixels that painting every step at once gives.
struct Note {
  TColor colour;
  unsigned step;
  Byte x, y, len, dir;
};
bool Noting = false;
Note Notes[kWordSlots];
bool Noted[kWordSlots];
Byte NotedWords[kWordSlots];
int NotedCount = 0;
unsigned NoteStep = 0;

void DrawNotes() {
  Painting painting;
  std::sort(NotedWords, NotedWords + NotedCount, [](Byte a, Byte b) { return Notes[a].step < Notes[b].step; });
  Canvas().Pen.Mode = pmCopy;
  for (int n = 0; n < NotedCount; ++n) {
    const Note& w = Notes[NotedWords[n]];
    PaintCellBoxes(w.x, w.y, w.len, w.dir, w.colour);
    Noted[NotedWords[n]] = false;
  }
  NotedCount = 0;
  NoteStep = 0;
}

}  // namespace

bool PaintingField() { return PaintDepth > 0; }

void NoteWordPaints(bool on) {
  TCanvas& c = Canvas();
  if (on) c.SetDeferredDrawing(DrawNotes);
  else c.DrawDeferred();
  Noting = on;
}

void PaintWordCells(Byte k, TColor colour) {
  Painting painting;
  TCanvas& c = Canvas();
  // A note stands for drawing in the plain copy mode, of a word at the
  // place it had: else what was noted is drawn and this is painted at once.
  if (!Noting || c.Pen.Mode != pmCopy) {
    c.DrawDeferred();
    PaintWordNow(k, colour);
    return;
  }
  Note& w = Notes[k];
  if (Noted[k] && (w.x != WordX[k] || w.y != WordY[k] || w.len != WordLen[k] || w.dir != WordDir[k]))
    c.DrawDeferred();
  if (!Noted[k]) {
    Noted[k] = true;
    NotedWords[NotedCount++] = k;
  }
  w = {colour, ++NoteStep, WordX[k], WordY[k], WordLen[k], WordDir[k]};
  WX = static_cast<std::int8_t>(WordX[k]);
  WY = static_cast<std::int8_t>(WordY[k]);
  WLen = static_cast<std::int8_t>(WordLen[k]);
  const int across = WordDir[k] == 0 ? WordLen[k] : 1, down = WordDir[k] == 0 ? 1 : WordLen[k];
  c.Defer(CellPixel(WordX[k]), CellPixel(WordY[k]), CellPixel(WordX[k] + across) + 1, CellPixel(WordY[k] + down) + 1);
  c.Pen.Color = clGray;
  c.Brush.Color = WordCellColor;
}

void PaintOutsideCells(TColor colour) {
  Painting painting;
  TCanvas& c = Canvas();
  const int C = FieldCols, R = FieldRows;
  c.Pen.Color = colour;
  c.Brush.Color = colour;
  auto paint = [&](int x, int y) {
    CellLetter[x][y] = ',';
    c.Rectangle(CellPixel(x), CellPixel(y), CellPixel(x + 1), CellPixel(y + 1));
  };
  auto border = [&](int x, int y) {
    if (CellLetter[x][y] == '.') paint(x, y);
  };
  for (int x = 0; x < C; ++x) border(x, 0);
  for (int y = 0; y < R; ++y) border(0, y);
  for (int x = 0; x < C; ++x) border(x, R - 1);
  for (int y = 0; y < R; ++y) border(C - 1, y);
  auto inner = [&](int x, int y) {
    if (CellLetter[x][y] != '.') return;
    if (CellLetter[x][y - 1] == ',' || CellLetter[x - 1][y] == ',' || CellLetter[x + 1][y] == ',' ||
        CellLetter[x][y + 1] == ',')
      paint(x, y);
  };
  for (int y = 1; y <= R - 2; ++y)
    for (int x = 1; x <= C - 2; ++x) inner(x, y);
  for (int y = 1; y <= R - 2; ++y)
    for (int x = C - 2; x >= 1; --x) inner(x, y);
  for (int y = R - 2; y >= 1; --y)
    for (int x = 1; x <= C - 2; ++x) inner(x, y);
  for (int y = R - 2; y >= 1; --y)
    for (int x = C - 2; x >= 1; --x) inner(x, y);
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y)
      if (CellLetter[x][y] == ',') CellLetter[x][y] = '.';
}

void DrawCrossword() {
  Painting painting;
  TCanvas& c = Canvas();
  c.Font.Name = "Arial";
  c.Font.Color = clNavy;
  if (WordCount > 0) Form1->Grid1.SetRowCount(WordCount);
  for (int k = 1; k <= WordCount; ++k) PaintWordNow(static_cast<Byte>(k), WordCellColor);
  c.Brush.Color = WordCellColor;
  for (int k = 1; k <= WordCount; ++k) {
    const std::string& number = Form1->Grid1.Cells(0, k - 1);
    // The second and third characters of the right-aligned number.
    const std::string two = NumberInCell(number);
    TextAt(WordX[k], WordY[k], two);
  }
}

void DrawTypedAnswers() {
  Painting painting;
  TCanvas& c = Canvas();
  for (int k = 1; k <= WordCount; ++k) {
    const Str24& t = WordInput[k];
    c.Brush.Color = TypedColour(static_cast<Byte>(k));
    for (std::size_t i = 1; i <= t.size(); ++i) {
      int x, y;
      CellOf(static_cast<Byte>(k), static_cast<int>(i - 1), x, y);
      CellBox(x, y);
      CellLetterAt(x, y, t[i - 1]);
    }
  }
}

void DrawSolutionLetters() {
  Painting painting;
  TCanvas& c = Canvas();
  c.Font.Color = clMaroon;
  for (int k = 1; k <= WordCount; ++k) {
    TColor colour = TypedColour(static_cast<Byte>(k));
    PaintWordNow(static_cast<Byte>(k), colour);
    c.Brush.Color = colour;
    // An answer shorter than its word (the pattern was edited while the
    // view was open) leaves the remaining cells without a letter.
    for (int i = 1; i <= WordLen[k] && i <= static_cast<int>(WordText[k].size()); ++i) {
      int x, y;
      CellOf(static_cast<Byte>(k), i - 1, x, y);
      CellLetterAt(x, y, WordText[k][static_cast<std::size_t>(i - 1)]);
    }
  }
  c.Font.Color = clNavy;
}

void PaintWordsByState() {
  Painting painting;
  for (int k = 1; k <= WordCount; ++k)
    PaintWordNow(static_cast<Byte>(k), WordText[k].empty() ? WordCellColor : FoundWordColor);
}

void HighlightCurrentWord() {
  Painting painting;
  if (Filling == 1) return;
  TCanvas& c = Canvas();
  int k = Form1->Grid1.Row() + 1;
  CurX = static_cast<std::int8_t>(WordX[k]);
  CurY = static_cast<std::int8_t>(WordY[k]);
  int L = WordLen[k];
  c.Pen.Mode = pmXor;
  c.Pen.Color = clPurple;
  if (WordDir[k] == 1) {
    for (int i = 0; i <= CellPixel(L); ++i) {
      c.MoveTo(CellPixel(CurX), CellPixel(CurY) + i);
      c.LineTo(CellPixel(CurX) + 17, CellPixel(CurY) + i);
    }
  } else {
    for (int i = 0; i <= CellSize; ++i) {
      c.MoveTo(CellPixel(CurX), CellPixel(CurY) + i);
      c.LineTo(CellPixel(CurX + L) + 1, CellPixel(CurY) + i);
    }
  }
  c.Pen.Mode = pmCopy;
}

int MarkWrongAnswers() {
  int wrong = 0;
  TCanvas& c = Form1->Paint.Canvas;
  for (int k = 1; k <= WordCount; ++k) {
    if (AnswerRight(k)) continue;
    ++wrong;
    c.Brush.Color = WrongEntryColor;
    for (std::size_t j = 1; j <= WordInput[k].size(); ++j) {
      const auto [x, y] = CellOfWord(k, static_cast<int>(j) - 1);
      CellBox(x, y);
      CellLetterAt(x, y, WordInput[k][j - 1]);
    }
  }
  return wrong;
}

void RepaintAll() {
  Form1->Image2.Hide();
  RedrawField();
}

void RedrawField() {
  Painting painting;
  DrawEmptyField();
  if (WordCount > 0) DrawCrossword();
  if (WordCount > 0 && AnswersShown == 1) DrawSolutionLetters();
  if (AnswersShown != 1 && HasCrossword != 0) {
    DrawTypedAnswers();
    if (HasCrossword == 1) HighlightCurrentWord();
    // A failed check's result is still up: its marks lie over all that, as
    // the check painted them.
    if (WrongMarksShown == 1 && Form1->Label2.Visible()) MarkWrongAnswers();
  }
}

void RefreshAnswers() {
  Painting painting;
  if (WordCount > 0 && HasCrossword == 1) DrawCrossword();
  DrawTypedAnswers();
  if (AnswersShown == 0 && HasCrossword == 1) HighlightCurrentWord();
}

void TForm1::FormPaint() {
  Painting painting;
  if (Filling == 1) {
    DrawEmptyField();
    PaintWordsByState();
  } else {
    RepaintAll();
  }
}

void TForm1::Grid1DrawCell(int col, int row, TStringGrid::CellRect rect, unsigned) {
  TCanvas& c = Grid1.Canvas;
  int k = row + 1;
  c.Brush.Color = (k < kWordSlots && WordDir[k] != 0) ? clSilver : clWhite;
  c.FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  c.TextOut(rect.Left, rect.Top, Grid1.Cells(col, row));
}

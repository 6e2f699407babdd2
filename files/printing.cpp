// The printout of the crossword, laid out in printer pixels from the
// resolution read at start-up: the caption, the grid with cells of 0.2 inch
// and its numbers, the across clues on the left and the down clues from
// 100 mm. A grid too large for the page is printed whole all the same: only
// its rows and columns with word cells, scaled down when they still do not
// fit. A clue wider than its column wraps inside it, and the lists go on
// over as many pages as they need, so every clue is printed whole and no
// line falls below the printable area.
#include "files/printing.h"

#include <algorithm>

#include "construction/slots.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"
#include "platform/printer.h"
#include "shared/um.h"
#include "shared/words.h"

namespace {

constexpr TColor kTeal = RGBColor(0, 128, 128);

// The integer nearest to x, a half going to the even neighbour.
Word Nearest(double x) { return static_cast<Word>(RoundHalfEven(x)); }

// The clue line of word k: number, blank and clue; in the solution view the
// answer and a hyphen stand before the clue.
Str255 LineOf(int k) {
  const TStringGrid& g = Form1->Grid1;
  if (AnswersShown == 0) return Cat(g.Cells(0, k - 1), " ", g.Cells(1, k - 1));
  return Cat(g.Cells(0, k - 1), " ", WordText[k], "-", g.Cells(1, k - 1));
}

// One of the two clue lists as it flows down the page and over to the next
// pages: words `next` to `last` still to print, `rest` what is left of the
// line being wrapped.
struct ClueColumn {
  int x = 0, room = 0;
  int next = 0, last = 0;
  std::string rest;
  int indent = 0, restIndent = 0;
  bool Done() const { return rest.empty() && next > last; }
};

// How many characters of `text` go on one printed line of `room` pixels:
// all when it fits; else up to the last blank that fits, or as many
// characters as fit when a single word is wider than the room (at least
// one, so that the wrapping always moves on).
std::size_t FitOnLine(const TPrinterCanvas& c, const std::string& text, int room) {
  if (c.TextWidth(text) <= room) return text.size();
  std::size_t fit = 1;
  while (fit < text.size() && c.TextWidth(std::string_view(text).substr(0, fit + 1)) <= room) ++fit;
  // A break needs something printed before it: blanks at the start of the
  // line (the right-aligned number) are no place to break.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || fit >= text.size()) return fit;
  for (std::size_t p = fit; p > start; --p)
    if (text[p] == ' ') return p;
  return fit;
}

// Prints the column's lines from `y` down while they fit above `bottom`;
// returns with the rest for the next page. On a page of its own the first
// line is printed even when it does not fit, so a page too short for any
// line still ends; under the grid (`mustFit`) every line has to fit.
void PrintColumn(TPrinterCanvas& c, ClueColumn& col, int y, int lineHeight, int bottom, bool mustFit) {
  bool first = !mustFit;
  while (!col.Done()) {
    if (col.rest.empty()) {
      col.rest = LineOf(col.next).str();
      col.indent = 0;
      // Wrapped parts stand under the clue, right of its number.
      const std::string number = Cat(Form1->Grid1.Cells(0, col.next - 1), " ");
      col.restIndent = c.TextWidth(number);
      if (col.restIndent > col.room / 2) col.restIndent = 0;
      ++col.next;
    }
    if (!first && y + c.TextHeight(col.rest) > bottom) return;
    first = false;
    const std::size_t n = FitOnLine(c, col.rest, col.room - col.indent);
    c.TextOut(col.x + col.indent, y, std::string_view(col.rest).substr(0, n));
    const std::size_t more = col.rest.find_first_not_of(' ', n);
    col.rest = more == std::string::npos ? std::string() : col.rest.substr(more);
    col.indent = col.restIndent;
    y += lineHeight;
  }
}

// The part of the field the grid shows and the size of its cells. A field
// that fits the page at 0.2 inch a cell is shown whole; a larger one (a
// maximised window holds 55 or more rows, over 11 inches) shows only the
// rows and columns that hold word cells, and those scaled down to the page
// when they still do not fit.
struct GridView {
  int col0 = 0, row0 = 0, cols = 0, rows = 0;
  int cellW = 0, cellH = 0;
  double scale = 1;
};

GridView ViewOfGrid(int cellW, int cellH, int L, int T, int pageW, int pageH) {
  GridView v;
  v.cols = v.rows = FieldRows;
  v.cellW = cellW;
  v.cellH = cellH;
  if (FieldRows * cellW + L <= pageW && FieldRows * cellH + T <= pageH) return v;
  if (WordCount > 0) {
    int x0 = kPlane, y0 = kPlane, x1 = -1, y1 = -1;
    for (int k = 1; k <= WordCount; ++k) {
      if (WordLen[k] == 0) continue;
      const auto [xe, ye] = CellOfWord(k, WordLen[k] - 1);
      x0 = std::min<int>(x0, WordX[k]);
      y0 = std::min<int>(y0, WordY[k]);
      x1 = std::max(x1, xe);
      y1 = std::max(y1, ye);
    }
    if (x1 >= 0) {
      v.col0 = x0;
      v.row0 = y0;
      v.cols = x1 - x0 + 1;
      v.rows = y1 - y0 + 1;
    }
  }
  const double sx = static_cast<double>(pageW - L) / (v.cols * cellW);
  const double sy = static_cast<double>(pageH - T) / (v.rows * cellH);
  const double s = std::min(sx, sy);
  if (s < 1) {
    // Whole pixels a cell, so that every box keeps its outline; the same
    // factor both ways keeps the cells square.
    v.cellW = std::max(1, static_cast<int>(cellW * s));
    v.cellH = std::max(1, static_cast<int>(cellH * s));
    v.scale = s;
  }
  return v;
}

// The headings of the two lists; on the pages after the first they say
// that the lists go on, so that a clue carried over reads as the rest of
// one, not as the start of a new list.
void Headings(TPrinterCanvas& c, int x1, int x2, int y, bool continued) {
  c.Font.Color = kTeal;
  if (continued) {
    c.TextOut(x1, y, RU("По горизонтали (продолжение):"));
    c.TextOut(x2, y, RU("По вертикали (продолжение):"));
  } else {
    c.TextOut(x1, y, RU("По горизонтали:"));
    c.TextOut(x2, y, RU("По вертикали:"));
  }
  c.Font.Color = clBlack;
}

// The numbered grid: the field's box from (L, T) to (R, B) in the print
// colour, every word's cells as white boxes, the clue numbers in maroon.
void PrintGrid(TPrinterCanvas& c, const GridView& v, int L, int T, int R, int B) {
  c.Brush.Color = PrintFieldColor;
  c.Rectangle(L, T, R, B);

  c.SetFontSize(8);
  // Numbers shrink with the cells they stand in.
  if (v.scale < 1) c.Font.Height = std::max(1, static_cast<int>(c.Font.Height * v.scale));
  c.Brush.Color = clWhite;
  c.Font.Color = clMaroon;
  // Every cell of every word as a white box of its own, so neighbouring
  // cells show two outline lines and a crossing cell is drawn twice.
  for (int k = 1; k <= WordCount; ++k) {
    for (int i = 0; i < WordLen[k]; ++i) {
      const WordCell cell = CellOfWord(k, i);
      const int x = L + (cell.x - v.col0) * v.cellW;
      const int y = T + (cell.y - v.row0) * v.cellH;
      c.Rectangle(x, y, x + v.cellW, y + v.cellH);
    }
  }
  for (int k = 1; k <= WordCount; ++k) {
    // The last two characters of the right-aligned number.
    const std::string& number = Form1->Grid1.Cells(0, k - 1);
    const std::string two = NumberInCell(number);
    c.TextOut(L + (WordX[k] - v.col0) * v.cellW + 3, T + (WordY[k] - v.row0) * v.cellH + 1, two);
  }
}

}  // namespace

void ReadPrinterResolution() {
  PrinterDpiX = static_cast<Word>(PrinterDpiXOfDefault());
  PrinterDpiY = static_cast<Word>(PrinterDpiYOfDefault());
  if (PrinterDpiX == 0) PrinterDpiX = kFallbackPrinterDpi;
  if (PrinterDpiY == 0) PrinterDpiY = kFallbackPrinterDpi;
}

void PrintCrossword() {
  // A start-up that stopped before its printer step left the resolution at
  // 0, which would put everything at the page's corner.
  if (PrinterDpiX == 0 || PrinterDpiY == 0) ReadPrinterResolution();
  const Word cellW = Nearest(PrinterDpiX * 0.2);
  const Word cellH = Nearest(PrinterDpiY * 0.2);
  const Word L = Nearest(PrinterDpiX * 0.1);
  const Word T = Nearest(PrinterDpiY * 0.5);
  const Str255 title = Form1->Caption();
  CountAcrossWords();

  TPrinter& printer = Printer();
  printer.BeginDoc();
  const int pageW = printer.PageWidth(), pageH = printer.PageHeight();
  const GridView v = ViewOfGrid(cellW, cellH, L, T, pageW, pageH);
  const int R = v.cols * v.cellW + L;
  const int B = v.rows * v.cellH + T;
  TPrinterCanvas& c = printer.Canvas;
  c.Font.Name = "Arial";
  c.SetFontSize(10);
  c.Font.Color = clBlack;
  c.Pen.Color = clBlack;
  c.Brush.Color = clWhite;
  c.TextOut(2 * L, Nearest(PrinterDpiY * 0.2), title);

  PrintGrid(c, v, L, T, R, B);
  c.SetFontSize(8);

  const Word LH = Nearest(PrinterDpiY / 6.5);
  const Word X2 = Nearest(PrinterDpiX * 3.937007874015748);
  // The across list ends a margin before the down column; the down list at
  // the margin before the page's right edge. A page narrower than its
  // layout (a printer with more pixels per inch than the one read at start)
  // gives the down list the room of the across list.
  ClueColumn across, down;
  across.x = L;
  across.room = X2 - 2 * L;
  across.next = 1;
  across.last = AcrossCount;
  down.x = X2;
  down.room = pageW - L - X2;
  if (down.room < across.room / 2) down.room = across.room;
  down.next = AcrossCount + 1;
  down.last = WordCount;
  // The headings stand under the grid only when a clue line fits below
  // them; else both lists begin under their headings on the next page.
  const bool noLines = across.Done() && down.Done();
  int top = B + LH;
  bool underGrid = true;
  if (top + (noLines ? 0 : LH) + c.TextHeight("0") > pageH) {
    printer.NewPage();
    top = Nearest(PrinterDpiY * 0.2);
    underGrid = false;
  }
  for (bool continued = false;; continued = true) {
    Headings(c, L, X2, top, continued);
    top += LH;
    PrintColumn(c, across, top, LH, pageH, underGrid);
    PrintColumn(c, down, top, LH, pageH, underGrid);
    if (across.Done() && down.Done()) break;
    // The lists go on under both headings at the top of a new page.
    printer.NewPage();
    top = Nearest(PrinterDpiY * 0.2);
    underGrid = false;
  }
  printer.EndDoc();
}

void PrintWithDialog() {
  if (RefusedWithoutCrossword()) return;
  if (!Form1->PrintDialog1.Execute()) return;
  PrintCrossword();
}

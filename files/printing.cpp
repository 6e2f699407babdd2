// The printout of the crossword on one page, laid out in printer pixels from
// the resolution read at start-up: the caption, the grid with cells of 0.2
// inch and its numbers, the across clues on the left and the down clues
// from 100 mm. No page break, no wrapping: what falls off the page is lost.
#include "files/printing.h"

#include "construction/slots.h"
#include "mainwindow/vk1u1_4.h"
#include "platform/printer.h"
#include "shared/um.h"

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

}  // namespace

void PrintCrossword() {
  const Word cellW = Nearest(PrinterDpiX * 0.2);
  const Word cellH = Nearest(PrinterDpiY * 0.2);
  const Word L = Nearest(PrinterDpiX * 0.1);
  const Word T = Nearest(PrinterDpiY * 0.5);
  const Word R = static_cast<Word>(FieldRows * cellW + L);
  const Word B = static_cast<Word>(FieldRows * cellH + T);
  const Str255 title = Form1->Caption();
  CountAcrossWords();

  TPrinter& printer = Printer();
  printer.BeginDoc();
  TPrinterCanvas& c = printer.Canvas;
  c.Font.Name = "Arial";
  c.SetFontSize(10);
  c.Font.Color = clBlack;
  c.Pen.Color = clBlack;
  c.Brush.Color = clWhite;
  c.TextOut(2 * L, Nearest(PrinterDpiY * 0.2), title);

  c.Brush.Color = PrintFieldColor;
  c.Rectangle(L, T, R, B);

  c.SetFontSize(8);
  c.Brush.Color = clWhite;
  c.Font.Color = clMaroon;
  // Every cell of every word as a white box of its own, so neighbouring
  // cells show two outline lines and a crossing cell is drawn twice.
  for (int k = 1; k <= WordCount; ++k) {
    for (int i = 0; i < WordLen[k]; ++i) {
      const int x = L + (WordX[k] + (WordDir[k] == 0 ? i : 0)) * cellW;
      const int y = T + (WordY[k] + (WordDir[k] == 0 ? 0 : i)) * cellH;
      c.Rectangle(x, y, x + cellW, y + cellH);
    }
  }
  for (int k = 1; k <= WordCount; ++k) {
    // The last two characters of the right-aligned number.
    const std::string& number = Form1->Grid1.Cells(0, k - 1);
    const std::string two = number.size() > 1 ? number.substr(1, 2) : std::string();
    c.TextOut(L + WordX[k] * cellW + 3, T + WordY[k] * cellH + 1, two);
  }

  const Word LH = Nearest(PrinterDpiY / 6.5);
  c.Font.Color = kTeal;
  c.TextOut(L, B + LH, RU("По горизонтали:"));
  c.Font.Color = clBlack;
  for (int k = 1; k <= AcrossCount; ++k) c.TextOut(L, B + (k + 1) * LH, LineOf(k));

  const Word X2 = Nearest(PrinterDpiX * 3.937007874015748);
  c.Font.Color = kTeal;
  c.TextOut(X2, B + LH, RU("По вертикали:"));
  c.Font.Color = clBlack;
  for (int k = AcrossCount + 1; k <= WordCount; ++k) c.TextOut(X2, B + (k - AcrossCount + 1) * LH, LineOf(k));
  printer.EndDoc();
}

void TForm1::SpeedButton5Click() {
  if (Grid1.Cells(1, 0).empty()) {
    MessageDlg(RU("Кроссворд не готов"), mtInformation, mbOK);
    return;
  }
  if (!PrintDialog1.Execute()) return;
  PrintCrossword();
}

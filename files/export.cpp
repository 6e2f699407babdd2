// The export: pic/pic<N>.gif, the field's own pixels with the words blank
// and numbered, and pic/vkp<N>.htm, the caption, the picture and the two
// clue lists between the templates pic/b0 and pic/b2, which the user may
// edit. N is the next export number when exports are kept under numbers
// (CheckBox1), else empty. The browser always opens pic/vkp.htm, a copy of
// a numbered page.
#include "files/export.h"

#include <algorithm>
#include <cstdint>

#include "construction/slots.h"
#include "face/drawing.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"
#include "platform/gif.h"
#include "shared/um.h"
#include "shared/words.h"

namespace {

constexpr std::size_t kLineMax = 255;

std::string PicDir() { return Cat(StartDir, "/pic"); }

// A page line: its first 255 characters.
std::string_view Cut(std::string_view line) { return line.substr(0, std::min(line.size(), kLineMax)); }

// Copies an open text file onto the page line by line, each line cut at
// 255 characters, and closes it.
void CopyLines(TextFile& from, TextFile& page) {
  while (!from.Eof()) page.WriteLn(Cut(from.ReadLn()));
  from.Close();
}

// Appends text of the word list or the caption to a page line with the
// characters of markup as entities, so that no clue (one typed in the
// correction window, say) and no file name in the caption can carry tags
// or scripts into the page. An entity that would pass the 255 characters
// of the line is left out whole rather than cut into a broken one.
void AppendText(std::string& line, std::string_view text) {
  for (const char& c : text) {
    std::string_view piece(&c, 1);
    switch (c) {
      case '<': piece = "&lt;"; break;
      case '>': piece = "&gt;"; break;
      case '&': piece = "&amp;"; break;
      case '"': piece = "&quot;"; break;
      default: break;
    }
    if (line.size() + piece.size() > kLineMax) return;
    line.append(piece);
  }
}

const char kWordFont[] = R"(<font color="#804040"  size="2" face="Times New Roman CE"><strong>)";
const char kHeading[] = R"(<p align="left"><font color="#804040"  size="2" face="Times New Roman CE"><strong>)";

// The three lines of the word in row r of the word list: its number (and
// its answer in the solution view), then its clue.
void WriteWordLines(TextFile& page, int r) {
  const TStringGrid& g = Form1->Grid1;
  std::string a = kWordFont;
  AppendText(a, g.Cells(0, r));
  a += " - ";
  if (AnswersShown == 1) {
    AppendText(a, WordText[r + 1]);
    a += " ";
  }
  page.WriteLn(Cut(a));
  page.WriteLn(R"(</strong></font><font  size="2" face="Times New Roman CE">)");
  std::string c;
  AppendText(c, g.Cells(1, r));
  c += " ";
  page.WriteLn(Cut(c));
}

// The lines of the page between the two templates.
void WriteGeneratedLines(TextFile& page) {
  page.WriteLn(R"(<p align="center"><font color="#0000FF" face="Times New Roman CE"><strong>)");
  std::string title;
  AppendText(title, Form1->Caption());
  page.WriteLn(Cut(title));
  page.WriteLn("</strong></font></p>");
  page.WriteLn(Cut(Cat(R"(<p align="center"><img src="pic)", ExportSuffix, R"(.gif" width=")",
                       IntToStr(Form1->Paint.Width()), R"(" height=")", IntToStr(Form1->Paint.Height()),
                       R"("></p>)")));
  page.WriteLn("");
  page.WriteLn(Cat(kHeading, RU("По")));
  page.WriteLn(RU("горизонтали:</strong></font> "));
  for (int r = 0; r < AcrossCount; ++r) WriteWordLines(page, r);
  page.WriteLn(Cat(kHeading, RU("По")));
  page.WriteLn(RU("вертикали:</strong></font> "));
  for (int r = AcrossCount; r < WordCount; ++r) WriteWordLines(page, r);
}

}  // namespace

void ExportWebPage() {
  if (RefusedWithoutCrossword()) return;
  SaveExportGif();
  ChDir(PicDir());
  CountAcrossWords();

  // A failing step ends the command there; the files left open are closed
  // with what was written to them.
  const std::string pageName = Cat("vkp", ExportSuffix, ".htm");
  TextFile templ, page;
  templ.Assign("b0");
  templ.Reset();
  page.Assign(pageName);
  page.Rewrite();
  CopyLines(templ, page);
  WriteGeneratedLines(page);
  templ.Assign("b2");
  templ.Reset();
  CopyLines(templ, page);
  page.Close();

  if (!ExportSuffix.empty()) {
    TextFile copy;
    page.Reset();
    copy.Assign("vkp.htm");
    copy.Rewrite();
    CopyLines(page, copy);
    copy.Close();
  }
  ShellOpen("vkp.htm");
  ChDir(StartDir);
}

void SaveExportGif() {
  if (Form1->CheckBox1.Checked()) ExportSuffix = IntToStr(FindLastHtmlNumber() + 1);
  else ExportSuffix.clear();
  DrawExportPicture();
  CapturePaintBox();
  // The picture was drawn on the field; the field shows again what it
  // showed before, typed answers and the highlight included, not a blank
  // crossword that would look like lost work.
  RedrawField();
  ChDir(PicDir());
  Screen.SetCursor(crHourGlass);
  try {
    TGIFImage gif;
    gif.Assign(Form1->Image3);
    gif.SaveToFile(Cat("pic", ExportSuffix, ".gif"));
  } catch (...) {
    Screen.SetCursor(crDefault);
    throw;
  }
  Screen.SetCursor(crDefault);
  ChDir(StartDir);
}

// The blank grid on the paint box: the box in the inner colour, the empty
// area reached from the border in the border colour, the words white with
// their numbers in red, and the grid closed on the right and at the bottom.
void DrawExportPicture() {
  TCanvas& c = Form1->Paint.Canvas;
  const int w = Form1->Paint.Width(), h = Form1->Paint.Height();
  c.Font.Name = "Arial";
  c.Font.Color = clRed;
  c.Brush.Color = GifInnerColor;
  c.Pen.Color = clGray;
  c.Rectangle(0, 0, w + 1, h + 1);
  PaintOutsideCells(GifBorderColor);
  for (int k = 1; k <= WordCount; ++k) PaintWordCells(static_cast<Byte>(k), clWhite);
  c.Brush.Color = clWhite;
  for (int k = 1; k <= WordCount; ++k) {
    // The last two characters of the right-aligned number.
    const std::string& number = Form1->Grid1.Cells(0, k - 1);
    const std::string two = NumberInCell(number);
    c.TextOut(CellPixel(WordX[k]) + 3, CellPixel(WordY[k]) + 1, two);
  }
  c.MoveTo(w - 1, 0);
  c.LineTo(w - 1, h - 1);
  c.LineTo(0, h - 1);
}

// The picture of Image3 becomes a bitmap of the paint box's size holding
// its pixels.
void CapturePaintBox() {
  const int w = Form1->Paint.Width(), h = Form1->Paint.Height();
  TCanvas& bitmap = Form1->Image3.BitmapCanvas(w, h);
  bitmap.CopyRect(0, 0, w, h, Form1->Paint.Canvas, 0, 0, w, h);
}

// The number of a page is held in 16 bits with a sign, as the digits from
// the name's 4th character give it (vkp12.htm: 12; vk1.htm, vkp.htm: 0).
int FindLastHtmlNumber() {
  ChDir(PicDir());
  std::int16_t best = 0;
  for (const std::string& name : FindFiles(".", "*.HTM")) {
    if (name.size() <= 3 || name[3] < '0' || name[3] > '9') continue;
    const auto n = static_cast<std::int16_t>(TextToNumber(std::string_view(name).substr(3)));
    if (n > best) best = n;
  }
  ChDir(StartDir);
  return best;
}

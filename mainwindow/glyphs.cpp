// The small pictures of the speed buttons and the banner of the bottom bar,
// drawn with the canvas at start so that no picture files are needed.
#include "face/vk1u1_4.h"
#include "platform/text.h"

namespace {

constexpr TColor kDark = RGBColor(40, 40, 40);
constexpr TColor kBlue = RGBColor(30, 90, 180);
constexpr TColor kYellow = RGBColor(235, 190, 60);
constexpr TColor kGreenish = RGBColor(40, 150, 60);
constexpr TColor kRedish = RGBColor(200, 50, 40);

// A small crossword: a 3 by 3 block of cells.
void Grid(TCanvas& c, TColor fill) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if ((i + j) % 2 == 0 || i == 1 || j == 1) DrawBox(c, 2 + 4 * i, 2 + 4 * j, 7 + 4 * i, 7 + 4 * j, kDark, fill);
}

void Page(TCanvas& c) {
  DrawBox(c, 3, 1, 13, 15, kDark, clWhite);
  for (int y = 4; y < 13; y += 3) DrawLine(c, 5, y, 11, y, clGray);
}

void Pencil(TCanvas& c, int ox, int oy) {
  for (int i = 0; i < 3; ++i) DrawLine(c, ox + 3 + i, oy + 12 - i + 0, ox + 12 + i, oy + 3 - i, kYellow);
  DrawLine(c, ox + 2, oy + 13, ox + 4, oy + 11, kDark);
}

}  // namespace

void TForm1::DrawGlyphs() {
  SpeedButton7.SetGlyph([](TCanvas& c) {  // clear
    DrawBox(c, 2, 2, 14, 14, kDark, clWhite);
    DrawLine(c, 4, 4, 12, 12, kRedish);
    DrawLine(c, 11, 4, 3, 12, kRedish);
  }, 16, 16);
  SpeedButton8.SetGlyph([](TCanvas& c) { Pencil(c, 0, 0); }, 16, 16);
  SpeedButton2.SetGlyph([](TCanvas& c) {  // open: a folder
    DrawBox(c, 1, 4, 7, 6, kDark, kYellow);
    DrawBox(c, 1, 5, 15, 14, kDark, kYellow);
  }, 16, 16);
  SpeedButton3.SetGlyph([](TCanvas& c) {  // save: a diskette
    DrawBox(c, 2, 2, 14, 14, kDark, kBlue);
    DrawBox(c, 4, 2, 12, 7, kDark, clWhite);
    DrawBox(c, 5, 9, 11, 14, kDark, clSilver);
  }, 16, 16);
  SpeedButton4.SetGlyph([](TCanvas& c) { Grid(c, clWhite); }, 16, 16);
  SpeedButton6.SetGlyph([](TCanvas& c) {  // solution view: an eye
    DrawBox(c, 2, 5, 14, 11, kDark, clWhite);
    DrawBox(c, 6, 5, 10, 11, kDark, kBlue);
  }, 16, 16);
  SpeedButton13.SetGlyph([](TCanvas& c) {  // settings: sliders
    for (int i = 0; i < 3; ++i) {
      DrawLine(c, 2, 3 + 5 * i, 14, 3 + 5 * i, kDark);
      DrawBox(c, 4 + 3 * i, 1 + 5 * i, 8 + 3 * i, 6 + 5 * i, kDark, kYellow);
    }
  }, 16, 16);
  SpeedButton5.SetGlyph([](TCanvas& c) {  // print: a printer
    DrawBox(c, 4, 1, 12, 7, kDark, clWhite);
    DrawBox(c, 1, 6, 15, 12, kDark, clSilver);
    DrawBox(c, 4, 10, 12, 15, kDark, clWhite);
  }, 16, 16);
  SpeedButton11.SetGlyph([](TCanvas& c) {  // web page: a globe
    DrawBox(c, 2, 2, 14, 14, kBlue, RGBColor(170, 210, 250));
    DrawLine(c, 8, 2, 8, 14, kBlue);
    DrawLine(c, 2, 8, 14, 8, kBlue);
  }, 16, 16);
  SpeedButton16.SetGlyph([](TCanvas& c) { Grid(c, RGBColor(200, 240, 200)); }, 16, 16);
  SpeedButton10.SetGlyph([](TCanvas& c) {  // check: a tick
    for (int i = 0; i < 2; ++i) {
      DrawLine(c, 2, 8 + i, 6, 12 + i, kGreenish);
      DrawLine(c, 6, 12 + i, 14, 3 + i, kGreenish);
    }
  }, 16, 16);
  SpeedButton12.SetGlyph([](TCanvas& c) {  // close the panel
    DrawLine(c, 2, 2, 9, 9, kDark);
    DrawLine(c, 8, 2, 1, 9, kDark);
  }, 10, 10);
  SpeedButton9.SetGlyph([](TCanvas& c) {  // colours
    DrawBox(c, 1, 1, 8, 8, kDark, kRedish);
    DrawBox(c, 8, 1, 15, 8, kDark, kGreenish);
    DrawBox(c, 1, 8, 8, 15, kDark, kBlue);
    DrawBox(c, 8, 8, 15, 15, kDark, kYellow);
  }, 16, 16);
  SpeedButton14.SetGlyph([](TCanvas& c) {  // choose: a book
    DrawBox(c, 2, 2, 14, 14, kDark, kRedish);
    DrawBox(c, 4, 4, 12, 7, kDark, clWhite);
  }, 16, 16);
  SpeedButton15.SetGlyph([](TCanvas& c) {  // statistics: bars
    DrawBox(c, 2, 9, 5, 15, kDark, kBlue);
    DrawBox(c, 6, 4, 9, 15, kDark, kBlue);
    DrawBox(c, 10, 7, 13, 15, kDark, kBlue);
  }, 16, 16);
  SpeedButton17.SetGlyph([](TCanvas& c) {  // correction: page and pencil
    Page(c);
    Pencil(c, 1, 1);
  }, 16, 16);
  SpeedButton18.SetGlyph([](TCanvas& c) {  // new: page with a plus
    Page(c);
    DrawBox(c, 9, 8, 16, 11, kGreenish, kGreenish);
    DrawBox(c, 11, 6, 14, 13, kGreenish, kGreenish);
  }, 16, 16);

  // The banner between the two button bars.
  TCanvas& b = Image1.BitmapCanvas(184, 48);
  b.Pen.Color = clBtnFace;
  b.Brush.Color = clBtnFace;
  b.Rectangle(0, 0, 184, 48);
  const std::string& word = RU("ВЕЛКОР");
  b.Font.Name = "Arial";
  b.Font.Height = 14;
  b.Font.Bold = true;
  for (int i = 0; i < 6; ++i) {
    int x = 4 + 29 * i, y = 6 + (i % 2) * 10;
    DrawBox(b, x, y, x + 27, y + 27, clGray, i % 2 ? RGBColor(200, 240, 200) : clWhite);
    b.Font.Color = clNavy;
    b.Brush.Color = i % 2 ? RGBColor(200, 240, 200) : clWhite;
    b.TextOut(x + 8, y + 5, std::string_view(word).substr(static_cast<std::size_t>(i), 1));
  }
}

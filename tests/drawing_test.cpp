// Painting the field: the grid, the clue numbers, the highlight, the outside
// area and the repaint during a fill, read from the paint box's pixels.
// These are unit tests of the drawing routines, so they read the buffer the
// routines draw into; what the screen then shows is for the screen tests.
#include <gtest/gtest.h>

#include <QImage>

#include "construction/slots.h"
#include "face/drawing.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

TCanvas& C() { return Form1->Paint.Canvas; }

TColor FromQRgbForTest(QRgb p) { return RGBColor(qRed(p), qGreen(p), qBlue(p)); }

// The pixels of a rectangle of the field, row by row.
std::vector<TColor> Pixels(int x, int y, int w, int h) {
  std::vector<TColor> v;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) v.push_back(C().Pixel(i, j));
  return v;
}

bool HasColour(int x, int y, int w, int h, TColor c) {
  for (TColor p : Pixels(x, y, w, h))
    if (p == c) return true;
  return false;
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Filling = 0;
    MakeSmallCrossword();
  }
};

TEST_F(DrawingTest, EmptyFieldGeometry) {
  DrawEmptyField();
  EXPECT_EQ(FieldCols, 21);
  EXPECT_EQ(FieldRows, 21);
  EXPECT_EQ(C().Pixel(16 * 5, 16 * 7 + 8), clGray);   // a vertical grid line
  EXPECT_EQ(C().Pixel(16 * 5 + 8, 16 * 7), clGray);   // a horizontal one
  EXPECT_EQ(C().Pixel(16 * 5 + 8, 16 * 7 + 8), FieldColor);
}

TEST_F(DrawingTest, HighlightTwiceRestoresThePixels) {
  // An across word and a down word of 17 cells, longer than a band of 16.
  LayPattern({"#################", "#...............#", "#...............#"}, 21);
  for (int y = 0; y < 17; ++y) CellKind[0][y] = CellKind[16][y] = 1;
  ClassifyCells();
  FindWords();
  RepaintAll();
  for (int row = 0; row < WordCount; ++row) {
    Form1->Grid1.SetRow(row);
    DrawCrossword();
    const auto before = Pixels(0, 0, 336, 336);
    HighlightCurrentWord();
    const auto lit = Pixels(0, 0, 336, 336);
    EXPECT_NE(lit, before);
    // The band covers every cell box of the word, outlines included.
    const int k = row + 1;
    const int lastX = WordDir[k] == 0 ? WordX[k] + WordLen[k] - 1 : WordX[k];
    const int lastY = WordDir[k] == 0 ? WordY[k] : WordY[k] + WordLen[k] - 1;
    EXPECT_EQ(C().Pixel(16 * lastX + 16, 16 * lastY + 16), clGray ^ clPurple) << row;
    HighlightCurrentWord();
    EXPECT_EQ(Pixels(0, 0, 336, 336), before) << row;
  }
}

TEST_F(DrawingTest, ClueNumbersShowTheirLastTwoDigits) {
  // Word 1 starts in (0, 0); its number is written at (3, 1) of that cell.
  auto numberPixels = [](const char* text) {
    Form1->Grid1.SetCells(0, 0, text);
    DrawCrossword();
    return Pixels(1, 1, 15, 15);
  };
  const auto seven = numberPixels("  7");
  const auto twelve = numberPixels(" 12");
  const auto hundredTwelve = numberPixels("112");
  EXPECT_EQ(hundredTwelve, twelve);
  EXPECT_NE(seven, twelve);
  // " 7": a blank first, so the left part of the cell holds no ink.
  Form1->Grid1.SetCells(0, 0, "  7");
  DrawCrossword();
  EXPECT_FALSE(HasColour(3, 1, 4, 12, clNavy));
  EXPECT_TRUE(HasColour(7, 1, 8, 12, clNavy));
}

// The field drawn by its words' states is, pixel for pixel, the field's box
// and grid lines drawn one by one and then each cell box of each word in
// the colour of its state, for words across and down, filled and empty.
TEST_F(DrawingTest, FieldByStateIsItsLinesAndTheBoxesOfItsCells) {
  for (int k = 1; k <= WordCount; ++k)
    if (k % 2 == 0) WordText[k].clear();
  ASSERT_GT(AcrossCount, 0);
  ASSERT_LT(AcrossCount, WordCount) << "words down as well as across";
  DrawEmptyField();
  PaintWordsByState();
  const QImage drawn = C().Image()->copy();
  TCanvas& c = C();
  c.Pen.Mode = pmCopy;
  c.Pen.Color = FieldColor;
  c.Brush.Color = FieldColor;
  c.Rectangle(0, 0, FieldWidth, FieldHeight);
  c.Pen.Color = clGray;
  for (int d = 0; d <= FieldRows; ++d) {
    c.MoveTo(0, 16 * d);
    c.LineTo(FieldWidth, 16 * d);
  }
  for (int e = 0; e <= FieldCols; ++e) {
    c.MoveTo(16 * e, 0);
    c.LineTo(16 * e, FieldHeight);
  }
  for (int k = 1; k <= WordCount; ++k) {
    c.Brush.Color = WordText[k].empty() ? WordCellColor : FoundWordColor;
    for (int i = 0; i < WordLen[k]; ++i)
      CellBox(WordDir[k] == 0 ? WordX[k] + i : WordX[k], WordDir[k] == 0 ? WordY[k] : WordY[k] + i);
  }
  EXPECT_TRUE(drawn == *C().Image());
  // What was compared shows the words: an empty word down and a filled one.
  EXPECT_EQ(C().Pixel(16 * WordX[4] + 8, 16 * (WordY[4] + 1) + 8), WordCellColor);
  EXPECT_EQ(C().Pixel(16 * WordX[3] + 8, 16 * (WordY[3] + 1) + 8), FoundWordColor);
}

TEST_F(DrawingTest, RepaintDuringFillShowsNoNumbersOrLetters) {
  RevealAllWords();
  Form1->FormPaint();
  EXPECT_TRUE(HasColour(0, 0, 80, 48, clNavy));
  Filling = 1;
  Form1->FormPaint();
  Filling = 0;
  EXPECT_FALSE(HasColour(0, 0, 80, 48, clNavy));
  EXPECT_EQ(C().Pixel(16 * 2 + 8, 16 * 0 + 12), FoundWordColor);  // a filled word
}

TEST_F(DrawingTest, OutsideCellsAndTheFourSweeps) {
  // Walls of letters around a corridor that enters at (1, 0), runs down,
  // up and down again; the sweeps reach it only as far as (7, 2).
  const char* rows[] = {
      "a.aaaaaaa",  // 0
      "a.a.....a",  // 1
      "a.a.aaa.a",  // 2
      "a.a.a.a.a",  // 3: (5, 3) lies closed in
      "a.a.aaa.a",  // 4
      "a...a.a.a",  // 5
      "aaaaaaa.a",  // 6
      "aaaaaaa.a",  // 7
      "aaaaaaaaa",  // 8
  };
  Form1->Paint.SetBounds(8, 8, 144, 144);
  for (auto& col : CellLetter)
    for (char& c : col) c = '.';
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) CellLetter[x][y] = rows[y][x];
  CellLetter[5][5] = 'a';
  DrawEmptyField();
  const TColor out = RGBColor(10, 200, 30);
  PaintOutsideCells(out);
  auto painted = [&](int x, int y) { return C().Pixel(16 * x + 8, 16 * y + 8) == out; };
  const int reached[][2] = {{1, 0}, {1, 1}, {1, 5}, {3, 5}, {3, 4}, {3, 1}, {4, 1}, {7, 1}, {7, 2}};
  for (const auto& c : reached) EXPECT_TRUE(painted(c[0], c[1])) << c[0] << "," << c[1];
  const int missed[][2] = {{7, 3}, {7, 5}, {7, 7}, {5, 3}};
  for (const auto& c : missed) EXPECT_FALSE(painted(c[0], c[1])) << c[0] << "," << c[1];
  // The marks are taken away again; letters stay.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(CellLetter[x][y], rows[y][x] == 'a' || (x == 5 && y == 5) ? 'a' : '.');
  // A field without word cells is painted whole.
  for (auto& col : CellLetter)
    for (char& c : col) c = '.';
  DrawEmptyField();
  PaintOutsideCells(out);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_TRUE(painted(x, y)) << x << "," << y;
  Form1->Paint.SetBounds(8, 8, 336, 336);
}

TEST_F(DrawingTest, WordListRowColours) {
  QImage img(200, 15 * 5, QImage::Format_RGB32);
  Form1->Grid1.ScrollTo(0);
  Form1->Grid1.SetColWidth(0, 20);
  Form1->Grid1.SetColWidth(1, 113);
  Form1->Grid1.PaintInto(img);
  // Rows 0 and 1 are across words (white), rows 2 to 4 down words (silver).
  EXPECT_EQ(FromQRgbForTest(img.pixel(125, 15 * 0 + 13)), clWhite);
  EXPECT_EQ(FromQRgbForTest(img.pixel(125, 15 * 3 + 13)), clSilver);
}

}  // namespace

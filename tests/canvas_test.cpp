// The canvas: boxes drawn pixel for pixel, in copy and exclusive-or mode and
// at the buffer's edges, and who hears of a drawing: the field and a picture
// show every drawing, also one into a place drawn before.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

constexpr int kW = 20, kH = 12;
constexpr TColor kPen = 0x00123456, kBrush = 0x00ABCDEF;

// A background that differs from pixel to pixel, so that an exclusive-or
// shows what it combined with.
QRgb Background(int x, int y) { return 0xFF000000u | static_cast<QRgb>(x * 0x0B0301 + y * 0x010A05); }

QRgb Rgb(TColor c) { return 0xFF000000u | qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// What a box from (x1, y1) to (x2, y2) leaves, worked out pixel by pixel:
// inside the box the outline (its first and last row and column) in the pen
// colour, or combined with the background in exclusive-or mode, and the
// inside in the brush colour.
QImage Expected(int x1, int y1, int x2, int y2, bool xorMode) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  QImage img(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      QRgb p = Background(x, y);
      if (x >= x1 && x < x2 && y >= y1 && y < y2) {
        const bool outline = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
        if (!outline) p = Rgb(kBrush);
        else if (xorMode) p = 0xFF000000u | ((p ^ Rgb(kPen)) & 0x00FFFFFFu);
        else p = Rgb(kPen);
      }
      img.setPixel(x, y, p);
    }
  return img;
}

// The first pixel where two pictures differ, or "".
std::string FirstDifference(const QImage& got, const QImage& want) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) {
        char s[96];
        std::snprintf(s, sizeof s, "(%d, %d): %06X, expected %06X", x, y, got.pixel(x, y) & 0xFFFFFF,
                      want.pixel(x, y) & 0xFFFFFF);
        return s;
      }
  return "";
}

TEST(CanvasTest, RectangleDrawsItsOutlineAndInsideExactly) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"inside the buffer", 3, 2, 11, 9},
      {"a field cell", 2, 1, 19, 18},
      {"corners given the other way round", 11, 9, 3, 2},
      {"over the left and top edges", -3, -2, 5, 4},
      {"over the right and bottom edges", 14, 7, 25, 15},
      {"larger than the buffer", -1, -1, kW + 1, kH + 1},
      {"the whole buffer", 0, 0, kW, kH},
      {"one pixel wide", 6, 2, 7, 10},
      {"one pixel high", 2, 5, 15, 6},
      {"one pixel", 4, 4, 5, 5},
      {"two by two", 8, 3, 10, 5},
      {"empty", 5, 5, 5, 9},
      {"beside the buffer", kW, 2, kW + 4, 6},
      {"its last column on the buffer's first", -5, 2, 1, 6},
  };
  for (const bool xorMode : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (xorMode ? ", exclusive-or" : ", copy"));
      QImage img(kW, kH, QImage::Format_RGB32);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.setPixel(x, y, Background(x, y));
      TCanvas canvas;
      canvas.Attach(&img, nullptr);
      canvas.Pen.Color = kPen;
      canvas.Brush.Color = kBrush;
      canvas.Pen.Mode = xorMode ? pmXor : pmCopy;
      canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(FirstDifference(img, Expected(c.x1, c.y1, c.x2, c.y2, xorMode)), "");
      EXPECT_EQ(canvas.Pen.Mode, xorMode ? pmXor : pmCopy) << "the pen keeps its mode";
      canvas.Attach(nullptr, nullptr);
    }
}

// The one told of a change hears of it when a drawing reaches outside the
// box drawn since the box was last taken, and only then.
TEST(CanvasTest, ChangesAreToldWhenTheDrawnBoxGrows) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  TCanvas canvas;
  int told = 0;
  canvas.Attach(&img, [&] { ++told; });
  struct Step {
    const char* name;
    int x1, y1, x2, y2;
    bool take;  // the box is taken before the drawing
    int told;   // heard so far
  };
  const Step steps[] = {
      {"a first box", 4, 4, 8, 8, false, 1},
      {"the same box again", 4, 4, 8, 8, false, 1},
      {"a box inside it", 5, 5, 7, 7, false, 1},
      {"a box reaching one pixel further right", 5, 5, 9, 7, false, 2},
      {"a box reaching one pixel further up", 5, 3, 7, 7, false, 3},
      {"inside the grown box", 4, 3, 9, 8, false, 3},
      {"outside the buffer only", kW + 2, 0, kW + 5, 3, false, 3},
      {"the first box once the box is taken", 4, 4, 8, 8, true, 4},
      {"the same box again", 4, 4, 8, 8, false, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.take) canvas.TakeDrawn();
    canvas.Brush.Color = kBrush;
    canvas.Rectangle(s.x1, s.y1, s.x2, s.y2);
    EXPECT_EQ(told, s.told);
  }
  const TCanvas::Box b = canvas.Drawn();
  EXPECT_EQ(b.x1, 4);
  EXPECT_EQ(b.y1, 4);
  EXPECT_EQ(b.x2, 8);
  EXPECT_EQ(b.y2, 8);
  // A new buffer starts with nothing drawn.
  QImage other(kW, kH, QImage::Format_RGB32);
  canvas.Attach(&other, [&] { ++told; });
  EXPECT_TRUE(canvas.Drawn().Empty());
  canvas.Rectangle(4, 4, 8, 8);
  EXPECT_EQ(told, 5);
  canvas.Attach(nullptr, nullptr);
}

// The field shows every drawing, also a cell drawn again in another colour
// after the screen showed it, and two cells drawn between two paintings.
TEST(CanvasTest, FieldShowsACellDrawnAgain) {
  ShowMainWindow();
  Settle();
  QWidget* paint = Form1->Paint.Widget();
  TCanvas& c = Form1->Paint.Canvas;
  c.Pen.Color = clGray;
  const TColor colours[] = {clRed, clBlue, clRed, clGreen};
  for (const TColor colour : colours) {
    SCOPED_TRACE(colour);
    c.Brush.Color = colour;
    c.Rectangle(16, 16, 33, 33);
    // A smaller box inside the one above, and another cell, before the
    // screen is painted.
    c.Brush.Color = colour ^ 0x00FFFFFF;
    c.Rectangle(20, 20, 25, 25);
    c.Brush.Color = colour;
    c.Rectangle(48, 16, 65, 33);
    Settle();
    EXPECT_EQ(ScreenPixel(paint, 18, 18), colour);
    EXPECT_EQ(ScreenPixel(paint, 22, 22), colour ^ 0x00FFFFFF);
    EXPECT_EQ(ScreenPixel(paint, 56, 24), colour);
    EXPECT_EQ(ScreenPixel(paint, 16, 16), clGray);
  }
}

// A picture that the program draws shows every drawing, each into the same
// place.
TEST(CanvasTest, PictureShowsEveryDrawing) {
  ShowMainWindow();
  Form1->Image3.Show();
  TCanvas& c = Form1->Image3.BitmapCanvas(40, 30);
  for (const TColor colour : {clRed, clBlue, clRed}) {
    SCOPED_TRACE(colour);
    c.Brush.Color = colour;
    c.Pen.Color = colour;
    c.Rectangle(5, 5, 20, 20);
    const QPixmap shown = static_cast<QLabel*>(Form1->Image3.Widget())->pixmap();
    ASSERT_FALSE(shown.isNull());
    const QRgb p = shown.toImage().pixel(10, 10);
    EXPECT_EQ(RGBColor(qRed(p), qGreen(p), qBlue(p)), colour);
  }
  Form1->Image3.Hide();
  Settle();
}

}  // namespace

// The canvas: boxes drawn pixel for pixel, in copy and exclusive-or mode and
// at the buffer's edges, and who hears of a drawing: the field and a picture
// show every drawing, also one into a place drawn before.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "face/vk1u1_4.h"
#include "platform/qtbridge.h"
#include "platform/widgets.h"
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

// The first pixel where two pictures of one size differ, or "".
std::string FirstDifference(const QImage& got, const QImage& want) {
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) {
        char s[96];
        std::snprintf(s, sizeof s, "(%d, %d): %06X, expected %06X", x, y, got.pixel(x, y) & 0xFFFFFF,
                      want.pixel(x, y) & 0xFFFFFF);
        return s;
      }
  return "";
}

// Two canvases on two copies of the same background, their pen and brush
// set alike: one draws a picture step by step, the other with the routine
// under test. The test then compares the boxes they tell as drawn, how
// often they told of a change, and their pixels.
struct CanvasPair {
  CanvasPair(int width, int height, bool xorMode) {
    for (QImage* img : {&want, &got}) {
      *img = QImage(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img->setPixel(x, y, Background(x, y));
    }
    stepwise.Attach(&want, [this] { ++toldStepwise; });
    combined.Attach(&got, [this] { ++toldCombined; });
    for (TCanvas* canvas : {&stepwise, &combined}) {
      canvas->Pen.Mode = xorMode ? pmXor : pmCopy;
      canvas->Pen.Color = kPen;
      canvas->Brush.Color = kBrush;
    }
  }
  ~CanvasPair() {
    stepwise.Attach(nullptr, nullptr);
    combined.Attach(nullptr, nullptr);
  }
  void ExpectSameBoxAndTold() const {
    const TCanvas::Box a = stepwise.Drawn(), b = combined.Drawn();
    EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2}), std::vector<int>({a.x1, a.y1, a.x2, a.y2}));
    EXPECT_EQ(toldCombined, toldStepwise);
  }
  void ExpectSamePixels() const { EXPECT_EQ(FirstDifference(got, want), "") << "against the picture drawn step by step"; }
  QImage want, got;
  TCanvas stepwise, combined;
  int toldStepwise = 0, toldCombined = 0;
};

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

// A line sets the pixels from the pen position to its end point, leaving
// out the end point, in either direction and cut at the buffer's edges.
TEST(CanvasTest, LineLeavesOutItsEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> set;
  };
  const Case cases[] = {
      {3, 4, 7, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
      {7, 4, 3, 4, {{7, 4}, {6, 4}, {5, 4}, {4, 4}}},
      {-2, 1, 2, 1, {{0, 1}, {1, 1}}},
      {kW - 2, 2, kW + 3, 2, {{kW - 2, 2}, {kW - 1, 2}}},
      {5, 2, 5, 5, {{5, 2}, {5, 3}, {5, 4}}},
      {5, 5, 5, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas canvas;
    canvas.Attach(&img, nullptr);
    canvas.Pen.Color = kPen;
    canvas.MoveTo(c.x1, c.y1);
    canvas.LineTo(c.x2, c.y2);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool want = std::find(c.set.begin(), c.set.end(), std::make_pair(x, y)) != c.set.end();
        EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, want ? Rgb(kPen) & 0xFFFFFF : 0xFFFFFFu) << x << "," << y;
      }
    canvas.Attach(nullptr, nullptr);
  }
}

// The ruled box of the field gives what drawing its box and then each of
// its lines gives: the pixels, the pen's place after it (seen by a line
// drawn from there) and the box told as drawn, with the field inside the
// buffer, larger or smaller, its lines beyond its box or the buffer, and
// in exclusive-or mode.
TEST(CanvasTest, RuledBoxDrawsWhatItsBoxAndLinesDraw) {
  constexpr int kBW = 53, kBH = 41;
  struct Case {
    const char* name;
    int width, height, step, rows, cols;
    bool xorMode;
  };
  const Case cases[] = {
      {"lines every eight pixels, the last on the edge", 48, 40, 8, 5, 6, false},
      {"the buffer's size, lines beyond its edges", kBW, kBH, 8, 6, 7, false},
      {"larger than the buffer", kBW + 9, kBH + 20, 16, 4, 4, false},
      {"smaller, lines beyond the box", 20, 12, 8, 4, 5, false},
      {"fewer lines than the box holds", 40, 33, 8, 2, 1, false},
      {"lines every pixel", 9, 7, 1, 7, 9, false},
      {"one pixel across", 1, 30, 4, 3, 0, false},
      {"no width", 0, 30, 4, 3, 2, false},
      {"no height", 30, 0, 4, 2, 3, false},
      {"a step that does not divide the buffer", 50, 38, 7, 5, 7, false},
      {"exclusive-or", 40, 32, 8, 4, 5, true},
      {"no step", 30, 20, 0, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasPair pair(kBW, kBH, c.xorMode);
    TCanvas &straight = pair.stepwise, &ruled = pair.combined;
    straight.Pen.Color = kBrush;
    straight.Rectangle(0, 0, c.width, c.height);
    straight.Pen.Color = kPen;
    for (int d = 0; d <= c.rows; ++d) {
      straight.MoveTo(0, c.step * d);
      straight.LineTo(c.width, c.step * d);
    }
    for (int e = 0; e <= c.cols; ++e) {
      straight.MoveTo(c.step * e, 0);
      straight.LineTo(c.step * e, c.height);
    }
    ruled.RuledBox(c.width, c.height, c.step, c.rows, c.cols);
    EXPECT_EQ(ruled.Pen.Color, kPen);
    EXPECT_EQ(ruled.Brush.Color, kBrush);
    pair.ExpectSameBoxAndTold();
    for (TCanvas* canvas : {&straight, &ruled}) {
      canvas->Pen.Mode = pmCopy;
      canvas->Pen.Color = 0x00654321;
      canvas->LineTo(kBW - 1, 3);
    }
    pair.ExpectSamePixels();
  }
}

// A word's cell boxes drawn as one give what drawing each box gives: the
// pixels and the box told as drawn, across and down, inside the buffer and
// over each of its edges, in copy and exclusive-or mode.
TEST(CanvasTest, CellBoxesDrawWhatEachBoxDraws) {
  constexpr int kBW = 45, kBH = 37;
  struct Case {
    const char* name;
    int x, y, side, across, down;
    bool xorMode;
  };
  const Case cases[] = {
      {"a word across", 2, 3, 8, 4, 1, false},
      {"a word down", 5, 1, 8, 1, 4, false},
      {"one cell", 9, 9, 8, 1, 1, false},
      {"over the left and top edges", -11, -5, 8, 3, 1, false},
      {"over the right edge", 30, 4, 8, 3, 1, false},
      {"over the bottom edge", 20, 20, 8, 1, 4, false},
      {"a line just left of the buffer", -8, 2, 8, 2, 1, false},
      {"beside the buffer", kBW, 2, 8, 2, 1, false},
      {"a block of boxes, a step that does not divide the buffer", 1, 2, 7, 5, 4, false},
      {"boxes of two pixels", 3, 3, 1, 6, 1, false},
      {"no boxes", 3, 3, 8, 0, 1, false},
      {"exclusive-or across", 2, 3, 8, 4, 1, true},
      {"exclusive-or down", 2, 3, 8, 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasPair pair(kBW, kBH, c.xorMode);
    TCanvas &each = pair.stepwise, &boxes = pair.combined;
    for (int j = 0; j < c.down; ++j)
      for (int i = 0; i < c.across; ++i) {
        const int x = c.x + c.side * i, y = c.y + c.side * j;
        each.Rectangle(x, y, x + c.side + 1, y + c.side + 1);
      }
    boxes.CellBoxes(c.x, c.y, c.side, c.across, c.down);
    pair.ExpectSameBoxAndTold();
    pair.ExpectSamePixels();
  }
}

// A text is drawn as drawing it with its glyphs there draws: its box in the
// brush colour, the glyphs in the font colour without antialiasing, parts
// of glyphs beyond the box and at the buffer's edges included; the second
// time, from the glyphs kept, as the first.
TEST(CanvasTest, TextOutDrawsWhatDrawingTheTextThereDraws) {
  constexpr int kTW = 48, kTH = 24;
  const char* texts[] = {" 7", "12", "99", "\xE6", "\xD9\xF3", " \xB8", "Wj", "f/", "(\xC0)", " \xEA\xEE\xF2 \xEC\xFF\xF3"};
  const TFontSpec fonts[] = {FontOf("Arial", 11, clNavy), FontOf("Arial", 11, clMaroon, true),
                             FontOf("Small Fonts", 8, kPen)};
  const int places[][2] = {{3, 1}, {-4, -3}, {kTW - 9, kTH - 8}};
  for (const TFontSpec& font : fonts)
    for (const char* text : texts)
      for (const auto& at : places) {
        QImage want(kTW, kTH, QImage::Format_RGB32);
        for (int y = 0; y < kTH; ++y)
          for (int x = 0; x < kTW; ++x) want.setPixel(x, y, Background(x, y));
        QImage got = want.copy();
        {
          QFont q = MakeQFont(font);
          q.setStyleStrategy(QFont::NoAntialias);
          const QFontMetrics m(q);
          const QString s = ToQ(text);
          QPainter p(&want);
          p.fillRect(QRect(at[0], at[1], m.horizontalAdvance(s), m.height()), QColor(Rgb(kBrush)));
          p.setFont(q);
          p.setPen(QColor(Rgb(font.Color)));
          p.drawText(at[0], at[1] + m.ascent(), s);
        }
        TCanvas canvas;
        canvas.Attach(&got, nullptr);
        canvas.Font = font;
        canvas.Brush.Color = kBrush;
        for (int time = 1; time <= 2; ++time) {
          canvas.TextOut(at[0], at[1], text);
          SCOPED_TRACE(::testing::Message() << font.Name << (font.Bold ? " bold" : "") << " \"" << U(text) << "\" at "
                                            << at[0] << "," << at[1] << ", time " << time);
          std::string d;
          for (int y = 0; y < kTH && d.empty(); ++y)
            for (int x = 0; x < kTW && d.empty(); ++x)
              if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) {
                const std::string place = std::to_string(x) + ", " + std::to_string(y);
                d = "(" + place + ")";
              }
          EXPECT_EQ(d, "");
        }
        canvas.Attach(nullptr, nullptr);
      }
}

// Drawing put off is carried out before whatever uses the canvas's pixels:
// another drawing (which then lies over it), a read of a pixel and a copy
// from it; its pen and brush are what they were. Told of the box put off
// as of a drawing.
TEST(CanvasTest, DeferredDrawingComesBeforeEveryUseOfThePixels) {
  struct Case {
    const char* name;
    std::function<TColor(TCanvas&)> use;  // the colour at (5, 5) that the use sees
    TColor want;
  };
  const Case cases[] = {
      {"a box over it", [](TCanvas& c) { c.Brush.Color = clGreen; c.Rectangle(4, 4, 7, 7); return c.Pixel(5, 5); }, clGreen},
      {"a box beside it", [](TCanvas& c) { c.Rectangle(12, 4, 15, 7); return c.Pixel(5, 5); }, kBrush},
      {"a pixel read", [](TCanvas& c) { return c.Pixel(5, 5); }, kBrush},
      {"a copy from it",
       [](TCanvas& c) {
         QImage copy(kW, kH, QImage::Format_RGB32);
         copy.fill(Qt::white);
         TCanvas to;
         to.Attach(&copy, nullptr);
         to.CopyRect(0, 0, kW, kH, c, 0, 0, kW, kH);
         const TColor seen = to.Pixel(5, 5);
         to.Attach(nullptr, nullptr);
         return seen;
       },
       kBrush},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas canvas;
    int told = 0, drawn = 0;
    canvas.Attach(&img, [&] { ++told; });
    canvas.SetDeferredDrawing([&] {
      ++drawn;
      canvas.Pen.Color = kPen;
      canvas.Brush.Color = kBrush;
      canvas.Rectangle(2, 2, 10, 10);
    });
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    canvas.Defer(2, 2, 10, 10);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(canvas.HasDeferred());
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu) << "drawn at once";
    EXPECT_EQ(k.use(canvas), k.want);
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(canvas.HasDeferred());
    EXPECT_EQ(canvas.Pen.Color, clRed);
    if (std::string(k.name) != "a box over it") {
      EXPECT_EQ(canvas.Brush.Color, clBlue);
    }
    canvas.Pixel(5, 5);
    EXPECT_EQ(drawn, 1) << "drawn again";
    canvas.Attach(nullptr, nullptr);
  }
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

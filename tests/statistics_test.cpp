// The dictionary statistics window: opening it, counting the answer lengths
// at every activation, and the chart painted pixel for pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "shared/charcode.h"
#include "dictionary/diction.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

int RowTop(int length) { return 56 + (length - 3) * 16; }

// An entry whose answer has `length` letters.
std::string EntryOfLength(int length) { return std::string(length, W("а")[0]) + W(" подсказка"); }

// What the screen shows of the window, as Look() last read it once the
// event loop had run until nothing was pending.
QImage g_shown;
void Look() {
  Settle();
  g_shown = OnScreen(Form4->Widget());
}
TColor Shown(int x, int y) {
  const QRgb c = g_shown.pixel(x, y);
  return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Form4) Form4 = new TForm4;
    DictFileName = "t.dct";
    DictCount = 0;
    DictLoaded = 1;
    DictModified = 0;
    Filling = 0;
  }
  void TearDown() override { Form4->Hide(); }
  // Fills the store with `count` entries of each answer length given.
  static void SetStore(const std::vector<std::pair<int, int>>& lengthCounts) {
    int n = 0;
    for (auto [length, count] : lengthCounts)
      for (int i = 0; i < count; ++i) DictEntries[++n] = EntryOfLength(length);
    DictCount = static_cast<Word>(n);
  }
  // Shows the window, activates it anew (another window had the focus) and
  // looks at what the screen shows of it.
  void ShowActivated() {
    // Another window of the program had the focus: coming back from
    // another program's window would activate nothing.
    ShowMainWindow();
    Form4->ShowModeless();
    QApplication::setActiveWindow(Form4->Widget());
    Look();
  }
  ScratchFolder dir;
};

// The pixels of a bar of width w in row L: a navy outline around a blue
// inside, from x 88 to 88 + w, 12 pixels high; beyond it the window colour.
void ExpectBar(int length, int w) {
  SCOPED_TRACE("length " + std::to_string(length) + " width " + std::to_string(w));
  const int y = RowTop(length);
  if (w == 0) {
    for (int x = 89; x < 224; ++x) ASSERT_EQ(Shown(x, y + 5), clBtnFace) << x;
    return;
  }
  for (int x = 88; x < 88 + w; ++x) {
    EXPECT_EQ(Shown(x, y), clNavy) << x;
    EXPECT_EQ(Shown(x, y + 11), clNavy) << x;
  }
  for (int yy = y; yy < y + 12; ++yy) {
    EXPECT_EQ(Shown(88, yy), clNavy);
    EXPECT_EQ(Shown(88 + w - 1, yy), clNavy);
  }
  if (w >= 3) {
    EXPECT_EQ(Shown(89, y + 1), clBlue);
    EXPECT_EQ(Shown(88 + w - 2, y + 10), clBlue);
  }
  // Below the bar and right of it (up to the frame's edge at x 224).
  EXPECT_EQ(Shown(89, y + 12), clBtnFace);
  if (88 + w < 224) {
    EXPECT_EQ(Shown(88 + w, y + 5), clBtnFace);
  }
}

void ExpectFrame() {
  for (int x = 88; x < 225; ++x) {
    EXPECT_EQ(Shown(x, 48), clNavy) << x;
    EXPECT_EQ(Shown(x, 328), clNavy) << x;
  }
  for (int y = 48; y < 329; ++y) {
    EXPECT_EQ(Shown(88, y), clNavy) << y;
    EXPECT_EQ(Shown(224, y), clNavy) << y;
  }
  EXPECT_EQ(Shown(225, 100), clBtnFace);
  EXPECT_EQ(Shown(150, 50), clBtnFace);
  EXPECT_EQ(Shown(150, 326), clBtnFace);
}

// The row's two texts as they should read, drawn by Qt itself rather than
// by the window's canvas: the length at x 16 in maroon and the count at x 40
// in navy, their tops on the row's top, on the window colour, in the face
// that stands for the windows' MS Sans Serif here (Liberation Sans of 11
// pixels, unsmoothed).
QImage ReferenceRow(int length, const std::string& count) {
  QImage img(238, 344, QImage::Format_RGB32);
  img.fill(qRgb(240, 240, 240));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  const int baseline = RowTop(length) + QFontMetrics(font).ascent();
  QPainter p(&img);
  p.setFont(font);
  p.setPen(QColor(128, 0, 0));
  p.drawText(16, baseline, QString::number(length));
  p.setPen(QColor(0, 0, 128));
  p.drawText(40, baseline, QString::fromStdString(count));
  return img;
}

// Whether the row's text band (x 10 to 87, 16 rows: inside the bevel, whose
// two lines the screen shows at x 8 and 9) matches the reference.
bool RowTextIs(int length, const std::string& count) {
  const QImage ref = ReferenceRow(length, count);
  for (int y = RowTop(length); y < RowTop(length) + 16; ++y)
    for (int x = 10; x < 88; ++x) {
      const QRgb p = ref.pixel(x, y);
      if (Shown(x, y) != static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16))) return false;
    }
  return true;
}

TEST_F(StatisticsTest, ButtonLoadsShowsAndLeavesThePanel) {
  std::string bytes;
  for (const char* e : {"кот мяу", "дом здание", "слово речь"}) {
    for (char ch : W(e)) bytes.push_back(static_cast<char>(EncodeChar(ch)));
    bytes.push_back('\0');
  }
  bytes.push_back('\0');
  dir.Write("data/t.dct", bytes);
  DictLoaded = 0;
  ShowMainWindow();
  Form1->SpeedButton13Click();
  ASSERT_EQ(HelpTopic, 1);
  {
    ModalAnswerer answer;
    answer.Press("OK");
    QTest::mouseClick(Form1->SpeedButton15.Widget(), Qt::LeftButton);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], "В словаре всего 3 слов");
  }
  EXPECT_EQ(DictLoaded, 1);
  EXPECT_TRUE(Form4->Visible());
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_TRUE(Form1->Panel1.Visible());
  EXPECT_EQ(HelpTopic, 0);
  QApplication::setActiveWindow(Form4->Widget());
  Settle();
  EXPECT_EQ(U(Form4->Caption()), "Словарь t.dct");
  EXPECT_EQ(Form4->Label19.Caption(), "3");
  EXPECT_EQ(LengthHistogram[3], 2);
  EXPECT_EQ(LengthHistogram[5], 1);

  // Loaded once: the next opening does not read the file again.
  Form4->Hide();
  dir.Write("data/t.dct", std::string(1, '\0'));
  Form1->SpeedButton13Click();
  {
    ModalAnswerer answer(1000);  // a load's message would fail here
    QTest::mouseClick(Form1->SpeedButton15.Widget(), Qt::LeftButton);
    EXPECT_TRUE(answer.Texts.empty());
  }
  EXPECT_EQ(DictCount, 3);
  EXPECT_TRUE(Form4->Visible());
  Form1->Panel2.Hide();
  Form1->Panel1.Show();
}

TEST_F(StatisticsTest, FailedLoadShowsNoWindow) {
  DictLoaded = 0;
  DictFileName = "missing.dct";
  ModalAnswerer answer;
  answer.Press("OK");
  QTest::mouseClick(Form1->SpeedButton15.Widget(), Qt::LeftButton);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "File not found.");
  EXPECT_FALSE(Form4->Visible());
  EXPECT_EQ(DictLoaded, 0);
}

TEST_F(StatisticsTest, CountsAnswerLengths) {
  const std::vector<std::string> entries = {
      W("кот мяу"),          // 3
      W("кит рыба кит"),     // 3: only the first blank counts
      W("а буква"),          // 1
      W("ух ты"),            // 2
      W("безпробела"),       // no answer
      W(" начинается"),      // no answer
      std::string(24, 'x') + " c",  // 24
      std::string(25, 'x') + " c",  // too long: not counted
      W("кот"),              // no blank
  };
  for (std::size_t i = 0; i < entries.size(); ++i) DictEntries[i + 1] = entries[i];
  DictCount = static_cast<Word>(entries.size());
  LengthHistogram[7] = 99;  // cleared by the count
  ShowActivated();
  EXPECT_EQ(Form4->Label19.Caption(), "9");  // every entry, counted or not
  Word expected[25] = {};
  expected[3] = 2;
  expected[1] = 1;
  expected[2] = 1;
  expected[24] = 1;
  for (int l = 1; l <= 24; ++l) EXPECT_EQ(LengthHistogram[l], expected[l]) << l;
}

TEST_F(StatisticsTest, EmptyDictionaryShowsFrameAndZerosWithoutBars) {
  DictFileName = "empty.dct";
  ShowActivated();
  EXPECT_EQ(U(Form4->Caption()), "Словарь empty.dct");
  EXPECT_EQ(Form4->Label19.Caption(), "0");
  ExpectFrame();
  for (int l = 3; l <= 19; ++l) {
    EXPECT_TRUE(RowTextIs(l, "   0")) << l;
    ExpectBar(l, 0);
  }
  // The comparison tells texts apart.
  EXPECT_FALSE(RowTextIs(3, "   1"));
  EXPECT_FALSE(RowTextIs(3, "0"));
}

TEST_F(StatisticsTest, BarsScaleToTheLargestCount) {
  struct Case {
    std::vector<std::pair<int, int>> counts;  // length, entries
    std::vector<std::pair<int, int>> bars;    // length, bar width
    double scale;
  } cases[] = {
      // The most frequent length fills 137 pixels; 3 entries make 0.411.
      {{{5, 1000}, {7, 3}, {9, 500}}, {{5, 137}, {7, 0}, {9, 68}, {3, 0}, {19, 0}}, 0.137},
      // 274 gives exactly 0.5: 137 entries make 68.5, rounded to the even 68;
      // 139 make 69.5, rounded to 70.
      {{{3, 274}, {4, 137}, {19, 139}}, {{3, 137}, {4, 68}, {19, 70}}, 0.5},
      // Two largest counts both fill the frame; lengths outside 3 to 19 do
      // not change the scale.
      {{{2, 5000}, {20, 4000}, {6, 40}, {12, 40}, {13, 20}, {8, 1}}, {{6, 137}, {12, 137}, {13, 68}, {8, 3}}, 137.0 / 40},
  };
  for (const Case& c : cases) {
    SetStore(c.counts);
    ShowActivated();
    EXPECT_DOUBLE_EQ(ChartScale, c.scale);
    ExpectFrame();
    for (auto [length, w] : c.bars) ExpectBar(length, w);
  }
}

TEST_F(StatisticsTest, CountTextsRightAlignedInFourCharacters) {
  SetStore({{3, 7}, {4, 12}, {10, 345}, {19, 10000}});
  ShowActivated();
  EXPECT_TRUE(RowTextIs(3, "   7"));
  EXPECT_TRUE(RowTextIs(4, "  12"));
  EXPECT_TRUE(RowTextIs(10, " 345"));
  EXPECT_TRUE(RowTextIs(19, "10000"));  // one character wider than the column
  EXPECT_TRUE(RowTextIs(5, "   0"));
  ExpectBar(19, 137);
  // The window shows the chart beneath its labels.
  EXPECT_EQ(g_shown.pixel(150, RowTop(19) + 5), qRgb(0, 0, 255));
  EXPECT_EQ(g_shown.pixel(88, 100), qRgb(0, 0, 128));
  EXPECT_EQ(g_shown.pixel(150, RowTop(5) + 5), qRgb(240, 240, 240));
}

TEST_F(StatisticsTest, RepaintShowsTheCountsOfTheLastActivation) {
  SetStore({{4, 10}});
  ShowActivated();
  ExpectBar(4, 137);
  // The store changes while the window stays active: a repaint draws the
  // old counts until the window is activated again.
  SetStore({{4, 5}, {6, 10}});
  Form4->Widget()->update();
  Look();
  ExpectBar(4, 137);
  ExpectBar(6, 0);
  EXPECT_TRUE(RowTextIs(4, "  10"));
  ShowActivated();
  ExpectBar(4, 68);  // 5 * 13.7 = 68.5, rounded to the even 68
  ExpectBar(6, 137);
  EXPECT_TRUE(RowTextIs(4, "   5"));
  EXPECT_EQ(Form4->Label19.Caption(), "15");
}

}  // namespace

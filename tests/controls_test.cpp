// Controls as the windows lay them out: the attempt box shows its numbers
// whole, empty captions stay empty, each window's title-bar boxes, and the
// word list's range selection.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <string>

#include "mainwindow/otherforms.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// The first and the last column of a picture that hold a pixel darker than
// mid-grey (the text), or -1, -1.
std::pair<int, int> InkColumns(const QImage& img) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 110) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(Controls, AttemptBoxShowsFourDigitsWhole) {
  ShowMainWindow();
  Form1->SpeedButton13Click();
  auto* box = static_cast<QComboBox*>(Form1->ComboBox2.Widget());
  ASSERT_EQ(box->width(), 41);
  QLineEdit* field = box->lineEdit();
  for (const char* text : {"128", "1024"}) {
    Form1->ComboBox2.SetText(text);
    field->setCursorPosition(0);
    Settle();
    // The text as the field's font writes it, alone.
    const QString t = QString::fromLatin1(text);
    QImage ref(100, field->height(), QImage::Format_RGB32);
    ref.fill(Qt::white);
    {
      QPainter p(&ref);
      p.setFont(field->font());
      p.setPen(Qt::black);
      p.drawText(10, field->fontMetrics().ascent() + 2, t);
    }
    const auto [refFirst, refLast] = InkColumns(ref);
    const QImage shown = OnScreen(field);
    const auto [first, last] = InkColumns(shown);
    ASSERT_GE(first, 0) << text;
    EXPECT_GT(first, 0) << text << ": cut on the left";
    EXPECT_LT(last, shown.width() - 1) << text << ": cut on the right";
    EXPECT_GE(last - first, refLast - refFirst - 1) << text;
    // Nothing of it hidden under the arrow button either.
    EXPECT_LE(field->mapTo(box, QPoint(last, 0)).x(), box->width() - 12) << text;
  }
  Form1->SpeedButton12Click();
}

// The window's name as the window manager reads it (X only).
std::string NativeTitle(QWidget* w) { return XProperties(w, "_NET_WM_NAME WM_NAME"); }

TEST(Controls, EmptyCaptionStaysEmpty) {
  ShowMainWindow();
  Form1->SetCaption("");
  EXPECT_TRUE(Form1->Widget()->windowTitle().isEmpty());
  TForm fresh;  // made and shown with an empty caption
  fresh.SetCaption("");
  fresh.ShowModeless();
  if (OnX11()) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.Widget(), 10000));
    for (QWidget* w : {Form1->Widget(), fresh.Widget()}) {
      const std::string title = NativeTitle(w);
      EXPECT_NE(title.find("_NET_WM_NAME(UTF8_STRING) = \n"), std::string::npos) << title;
      EXPECT_EQ(title.find("Velkor"), std::string::npos) << title;
    }
  }
  Form1->SetCaption("Velkor");
  if (OnX11()) {
    EXPECT_NE(NativeTitle(Form1->Widget()).find("Velkor"), std::string::npos);
  }
  fresh.Hide();
}

// The decorations a window asks the window manager for (the Motif hints:
// flags, functions, decorations), or -1 when there are none (X only).
long Decorations(QWidget* w) {
  const std::string out = XProperties(w, "_MOTIF_WM_HINTS");
  const std::size_t eq = out.find('=');
  if (eq == std::string::npos) return -1;
  unsigned long flags = 0, functions = 0, decorations = 0;
  if (std::sscanf(out.c_str() + eq + 1, " %lx, %lx, %lx", &flags, &functions, &decorations) != 3) return -1;
  return (flags & 2) ? static_cast<long>(decorations) : -1;
}

TEST(Controls, TitleBarBoxesOfEachWindow) {
  if (!Form2) Form2 = new TForm2;
  if (!Form3) Form3 = new TForm3;
  if (!Form4) Form4 = new TForm4;
  if (!Form5) Form5 = new TForm5;
  struct Case { TForm* form; bool minimise; bool maximise; bool onTop; } cases[] = {
      {Form2, false, false, true}, {Form3, false, false, true},
      {Form4, false, false, false}, {Form5, true, false, false},
  };
  for (const Case& c : cases) {
    const Qt::WindowFlags f = c.form->Widget()->windowFlags();
    const std::string name = U(c.form->Caption());
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint) << name;
    EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise) << name;
    EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximise) << name;
    EXPECT_EQ(bool(f & Qt::WindowStaysOnTopHint), c.onTop) << name;
    if (!OnX11()) continue;
    c.form->ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form->Widget(), 10000));
    // What the window manager is asked for; how far it honours it is its
    // own affair.
    const long d = Decorations(c.form->Widget());
    ASSERT_GE(d, 0) << name;
    EXPECT_EQ((d & 0x20) != 0, c.minimise) << name;  // the minimise box
    EXPECT_EQ((d & 0x40) != 0, c.maximise) << name;  // the maximise box
    c.form->Hide();
  }
}

// Whether a band of the word list (row r, column 1) shows text in the
// system's highlight text colour (white), as a selected cell has it.
bool RowHighlighted(int r) {
  QWidget* view = static_cast<QAbstractScrollArea*>(Form1->Grid1.Widget())->viewport();
  const QImage shown = OnScreen(view);
  const int x0 = Form1->Grid1.ColWidth(0), y0 = 15 * (r - Form1->Grid1.TopRow());
  for (int y = y0; y < y0 + 15; ++y)
    for (int x = x0 + 2; x < std::min(shown.width(), x0 + 80); ++x)
      if (shown.pixel(x, y) == qRgb(255, 255, 255)) return true;
  return false;
}

TEST(Controls, WordListRangeSelection) {
  ScratchFolder dir;
  ShowMainWindow();
  MakeSmallCrossword();
  QWidget* view = static_cast<QAbstractScrollArea*>(Form1->Grid1.Widget())->viewport();
  const int x = Form1->Grid1.ColWidth(0) + 20;
  auto rowCentre = [&](int r) { return QPoint(x, 15 * (r - Form1->Grid1.TopRow()) + 7); };
  // Pressed on row 1 (книга), dragged down to row 3 (оси), released there.
  QTest::mousePress(view, Qt::LeftButton, {}, rowCentre(1));
  QTest::mouseMove(view, rowCentre(2));
  QTest::mouseMove(view, rowCentre(3));
  QTest::mouseRelease(view, Qt::LeftButton, {}, rowCentre(3));
  Settle();
  const TStringGrid::GridRect sel = Form1->Grid1.Selection();
  EXPECT_EQ(sel.Top, 1);
  EXPECT_EQ(sel.Bottom, 3);
  EXPECT_EQ(sel.Left, 1);
  EXPECT_EQ(sel.Right, 1);
  // The click still selects the word of the pressed row.
  EXPECT_EQ(Form1->Grid1.Row(), 1);
  EXPECT_EQ(CurLen, 5);
  EXPECT_EQ(CurDir, 0);
  // The rows of down words (silver) show the selection's text colour; the
  // current cell has the focus frame instead.
  EXPECT_TRUE(RowHighlighted(2));
  EXPECT_TRUE(RowHighlighted(3));
  EXPECT_FALSE(RowHighlighted(4));
  // Shift with an arrow moves the far end; a plain arrow moves the current
  // row and gives up the range.
  QTest::keyClick(Form1->Grid1.Widget(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Form1->Grid1.Selection().Bottom, 4);
  EXPECT_EQ(Form1->Grid1.Row(), 1);
  QTest::keyClick(Form1->Grid1.Widget(), Qt::Key_Down);
  EXPECT_EQ(Form1->Grid1.Row(), 2);
  EXPECT_EQ(Form1->Grid1.Selection().Top, 2);
  EXPECT_EQ(Form1->Grid1.Selection().Bottom, 2);
  Settle();
  EXPECT_FALSE(RowHighlighted(3));
}

}  // namespace

// The colour palette window: the swatches in the eight colours with their
// names, editing a colour through the colour dialog, and the main window's
// button that shows the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "mainwindow/colors.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// Answers the next colour dialog as a user would: types a colour into its
// "#rrggbb" field and presses OK, or presses Cancel when `html` is empty.
// Records the colour the dialog opened on. A dialog that does not come up
// within the bound fails the test; one left open is closed.
class ColourAnswerer {
 public:
  explicit ColourAnswerer(QString html) : html_(std::move(html)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  ~ColourAnswerer() { EXPECT_TRUE(Answered) << "no colour dialog came up"; }
  bool Answered = false;
  TColor Opened = 0;
  // Runs with the dialog up, before it is answered.
  std::function<void(QColorDialog*)> Look;

 private:
  void Poll() {
    auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dlg) {
      if (!Answered && (waited_ += 20) > 5000) timer_.stop();
      return;
    }
    if (Answered) return;
    Answered = true;
    timer_.stop();
    const QColor c = dlg->currentColor();
    Opened = RGBColor(c.red(), c.green(), c.blue());
    if (Look) Look(dlg);
    QDialogButtonBox* buttons = dlg->findChild<QDialogButtonBox*>();
    if (!buttons) {
      ADD_FAILURE() << "the colour dialog has no buttons";
      dlg->reject();
      return;
    }
    if (html_.isEmpty()) {
      buttons->button(QDialogButtonBox::Cancel)->click();
      return;
    }
    for (QLineEdit* edit : dlg->findChildren<QLineEdit*>()) {
      if (!edit->text().startsWith('#')) continue;
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, html_);
    }
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
  QString html_;
  QTimer timer_;
  int waited_ = 0;
};

TColor* const kSettings[8] = {&FieldColor,      &WordCellColor, &FoundWordColor, &FittingWordColor,
                              &WrongEntryColor, &GifInnerColor, &GifBorderColor, &PrintFieldColor};
const char* const kNames[8] = {"Поле (фон) главной формы",  "Ячейка слова",
                               "Подобранное слово",         "Подбираемое слово",
                               "Неверно или не полностью введенное", "Внутреннее поле в GIF (HTML)",
                               "Окантовка в GIF (HTML)",    "Поле (фон) при прямой печати"};

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Form2) Form2 = new TForm2;
    for (int r = 0; r < 8; ++r) *kSettings[r] = RGBColor(10 + 30 * r, 250 - 20 * r, 5 * r);
    Form2->FormCreate();
    Form2->Show();
    Pump(20);
  }
  static TPanel* Swatch(int r) {
    TPanel* p[8] = {&Form2->Panel1, &Form2->Panel2, &Form2->Panel3, &Form2->Panel4,
                    &Form2->Panel5, &Form2->Panel6, &Form2->Panel7, &Form2->Panel8};
    return p[r];
  }
  static TLabel* Name(int r) {
    TLabel* l[8] = {&Form2->Label1, &Form2->Label2, &Form2->Label3, &Form2->Label4,
                    &Form2->Label5, &Form2->Label6, &Form2->Label7, &Form2->Label8};
    return l[r];
  }
  // The colour in the middle of swatch r as the screen shows it.
  static TColor SwatchPixel(int r) {
    Settle();
    return ScreenPixel(Swatch(r)->Widget(), 8, 8);
  }
};

TEST_F(PaletteTest, WindowAndSwatches) {
  EXPECT_EQ(U(Form2->Caption()), "Цветовая палитра");
  EXPECT_EQ(Form2->ClientWidth(), 264);
  EXPECT_EQ(Form2->ClientHeight(), 218);
  EXPECT_EQ(Form2->Widget()->minimumSize(), Form2->Widget()->maximumSize());
  EXPECT_TRUE(Form2->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(Form2->Widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(kNames[r]);
    EXPECT_EQ(Swatch(r)->Left(), 16);
    EXPECT_EQ(Swatch(r)->Top(), 16 + 24 * r);
    EXPECT_EQ(Swatch(r)->Width(), 17);
    EXPECT_EQ(Swatch(r)->Height(), 17);
    EXPECT_EQ(SwatchPixel(r), *kSettings[r]);
    EXPECT_EQ(U(Name(r)->Caption()), kNames[r]);
    EXPECT_EQ(Name(r)->Left(), 48);
    EXPECT_EQ(Name(r)->Top(), 16 + 24 * r);
  }
}

TEST_F(PaletteTest, EachSwatchEditsItsOwnSetting) {
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(kNames[r]);
    SetUp();
    TColor before[8];
    for (int i = 0; i < 8; ++i) before[i] = *kSettings[i];
    {
      ColourAnswerer answer("#123456");
      QTest::mouseClick(Swatch(r)->Widget(), Qt::LeftButton, {}, QPoint(8, 8));
      EXPECT_EQ(answer.Opened, before[r]);  // the dialog opens on the colour
    }
    for (int i = 0; i < 8; ++i) {
      const TColor want = i == r ? RGBColor(0x12, 0x34, 0x56) : before[i];
      EXPECT_EQ(*kSettings[i], want) << i;
      EXPECT_EQ(SwatchPixel(i), want) << i;
    }
  }
}

TEST_F(PaletteTest, CancelChangesNothing) {
  const TColor before = WrongEntryColor;
  {
    ColourAnswerer answer("");
    QTest::mouseClick(Form2->Panel5.Widget(), Qt::LeftButton, {}, QPoint(8, 8));
  }
  EXPECT_EQ(WrongEntryColor, before);
  EXPECT_EQ(SwatchPixel(4), before);
  // A press that leaves the swatch before the release is no click.
  QTest::mousePress(Form2->Panel5.Widget(), Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(Form2->Panel5.Widget(), Qt::LeftButton, {}, QPoint(40, 8));
  Pump(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The palette stays above the other windows, and the colour dialog that a
// swatch opens comes up above the palette, whole: where the two overlap the
// screen shows the dialog, not the swatch under it.
TEST_F(PaletteTest, ColourDialogComesUpAboveThePalette) {
  if (!OnX11()) GTEST_SKIP() << "only a window manager stacks windows";
  // The main window active under the palette, as after "Цвета": a click on
  // a swatch need not activate the palette first.
  ShowMainWindow();
  QWidget* palette = Form2->Widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 10000));
  QWidget* swatch = Form2->Panel1.Widget();
  const QPoint middle = swatch->mapToGlobal(QPoint(8, 8));
  ColourAnswerer answer("");
  answer.Look = [&](QColorDialog* dlg) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg, 10000));
    const std::vector<unsigned> order = StackingOrder();
    const auto at = [&](QWidget* w) {
      return std::find(order.begin(), order.end(), static_cast<unsigned>(w->winId())) - order.begin();
    };
    ASSERT_LT(at(palette), static_cast<long>(order.size())) << "the palette is not stacked";
    ASSERT_LT(at(dlg), static_cast<long>(order.size())) << "the dialog is not stacked";
    EXPECT_GT(at(dlg), at(palette)) << "the colour dialog lies under the palette";
    EXPECT_GT(at(palette), at(Form1->Widget()));
    // The dialog comes up over its window: the swatch lies under it.
    ASSERT_TRUE(dlg->frameGeometry().contains(middle)) << "the dialog is not over the palette";
    Settle();
    const QRgb shown = palette->screen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixel(0, 0);
    EXPECT_NE(RGBColor(qRed(shown), qGreen(shown), qBlue(shown)), FieldColor) << "the swatch shows through";
  };
  QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(answer.Answered);
}

// The field keeps its colours until it is next painted in full, which then
// takes the new background. While the main window is hidden there is no
// screen to look at: its buffer tells that nothing was drawn meanwhile.
TEST_F(PaletteTest, NewFieldColourShowsAtTheNextRepaint) {
  MakeSmallCrossword();
  Form1->Widget()->hide();
  const TColor old = FieldColor;
  const int x = 16 * 12 + 8, y = 16 * 12 + 8;  // a cell far from the words
  ASSERT_EQ(Form1->Paint.Canvas.Pixel(x, y), old);
  Form2->FormCreate();
  {
    ColourAnswerer answer("#204060");
    QTest::mouseClick(Form2->Panel1.Widget(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(answer.Opened, old);
  }
  EXPECT_EQ(FieldColor, RGBColor(0x20, 0x40, 0x60));
  EXPECT_EQ(Form1->Paint.Canvas.Pixel(x, y), old);
  // Shown again: the window is painted in full, and the screen shows the
  // field on its new background.
  ShowMainWindow();
  Settle();
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), x, y), RGBColor(0x20, 0x40, 0x60));
  // The words keep their own colour (книга, not the selected word).
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), InCell(1), InCell(2)), WordCellColor);
}

TEST_F(PaletteTest, ColoursButtonShowsTheWindowAsLastSet) {
  Form2->Hide();
  ShowMainWindow();
  QTest::mouseClick(Form1->SpeedButton13.Widget(), Qt::LeftButton);  // the settings panel
  ASSERT_TRUE(Form1->Panel2.Visible());
  QTest::mouseClick(Form1->SpeedButton9.Widget(), Qt::LeftButton);
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form2->Widget()->isVisible());
  // Showing again does not read the settings again.
  const TColor shown = SwatchPixel(0);
  FieldColor = RGBColor(1, 2, 3);
  QTest::mouseClick(Form1->SpeedButton9.Widget(), Qt::LeftButton);
  EXPECT_EQ(SwatchPixel(0), shown);
  // The close box hides it; the button brings it back, still as it was.
  Form2->Widget()->close();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form2->Widget()->isVisible());
  QTest::mouseClick(Form1->SpeedButton9.Widget(), Qt::LeftButton);
  EXPECT_TRUE(Form2->Widget()->isVisible());
  EXPECT_EQ(SwatchPixel(0), shown);
  Form1->SpeedButton12.Click();
}

}  // namespace

// The main window's frame: the layout rule, the function keys and the
// settings panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "shared/charcode.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    // The rule is checked at every size, also below the least one the user
    // can shrink the window to.
    Form1->SetMinClientSize(0, 0);
  }
  void TearDown() override { Form1->SetMinClientSize(TForm1::kMinClientWidth, TForm1::kMinClientHeight); }
  void Resize(int w, int h) {
    Form1->SetClientSize(w, h);
    Pump(10);
    Form1->FormResize();
  }
};

TEST_F(FrameTest, LayoutRule) {
  struct Case {
    int w, h;
    int field, gridLeft, gridWidth, col1, bevel4Left, barTop, bevel5Top, bevel5Width, image2;
  } cases[] = {
      {528, 451, 336, 352, 168, 128, 350, 385, 353, 516, 39},
      {481, 417, 304, 320, 153, 113, 318, 351, 319, 469, 23},
      {1153, 1089, 976, 992, 153, 113, 990, 1023, 991, 1141, 359},
      // Above 61 cells the field stays at 61 and the list takes the rest.
      {1400, 1200, 976, 992, 400, 360, 990, 1134, 1102, 1388, 359},
  };
  for (const auto& c : cases) {
    Resize(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(Form1->Paint.Width(), c.field);
    EXPECT_EQ(Form1->Paint.Height(), c.field);
    EXPECT_EQ(Form1->Bevel1.Width(), c.field + 4);
    EXPECT_EQ(Form1->Grid1.Left(), c.gridLeft);
    EXPECT_EQ(Form1->Grid1.Width(), c.gridWidth);
    EXPECT_EQ(Form1->Grid1.ColWidth(1), c.col1);
    EXPECT_EQ(Form1->Bevel4.Left(), c.bevel4Left);
    EXPECT_EQ(Form1->Bevel4.Width(), c.gridWidth + 4);
    EXPECT_EQ(Form1->Panel3.Top(), c.barTop);
    EXPECT_EQ(Form1->Panel1.Top(), c.barTop);
    EXPECT_EQ(Form1->Panel1.Left(), c.w - 170);
    EXPECT_EQ(Form1->Panel2.Left(), c.w - 354);
    EXPECT_EQ(Form1->Bevel5.Top(), c.bevel5Top);
    EXPECT_EQ(Form1->Bevel5.Width(), c.bevel5Width);
    EXPECT_EQ(Form1->ProgressBar1.Width(), c.w - 32);
    EXPECT_EQ(Form1->Image2.Left(), c.image2);
    EXPECT_EQ(Form1->Image2.Top(), c.image2);
    EXPECT_EQ(Form1->Label2.Top(), c.bevel5Top + 2);
  }
  // Too small for 19 cells: nothing moves.
  Resize(528, 451);
  Resize(480, 416);
  EXPECT_EQ(Form1->Paint.Width(), 336);
  EXPECT_EQ(Form1->Grid1.Left(), 352);
  Resize(528, 451);
}

// Shrunk as far as it goes, the main window still shows every control of
// its layout whole and apart: the field, the list, the status line and
// both button bars, the settings panel open or not.
TEST_F(FrameTest, SmallestWindowShowsEveryControl) {
  Form1->SetMinClientSize(TForm1::kMinClientWidth, TForm1::kMinClientHeight);
  Resize(300, 200);
  ASSERT_EQ(Form1->ClientWidth(), TForm1::kMinClientWidth);
  ASSERT_EQ(Form1->ClientHeight(), TForm1::kMinClientHeight);
  auto box = [](const TControl& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); };
  const QRect client(0, 0, Form1->ClientWidth(), Form1->ClientHeight());
  EXPECT_EQ(Form1->Paint.Width(), 19 * 16);
  const TControl* controls[] = {&Form1->Paint, &Form1->Bevel1, &Form1->Grid1, &Form1->Bevel4, &Form1->Bevel5,
                                &Form1->ProgressBar1, &Form1->Panel3, &Form1->Panel1, &Form1->Panel2,
                                &Form1->Image1, &Form1->Label8};
  for (const TControl* c : controls) EXPECT_TRUE(client.contains(box(*c))) << box(*c).x() << "," << box(*c).y();
  // Side by side, none over another.
  EXPECT_FALSE(box(Form1->Panel2).intersects(box(Form1->Panel3)));
  EXPECT_FALSE(box(Form1->Panel1).intersects(box(Form1->Image1)));
  EXPECT_FALSE(box(Form1->Panel1).intersects(box(Form1->Panel3)));
  EXPECT_GE(Form1->Bevel5.Top(), Form1->Bevel1.Top() + Form1->Bevel1.Height());
  EXPECT_GE(Form1->Panel3.Top(), Form1->Bevel5.Top() + Form1->Bevel5.Height());
  EXPECT_GE(Form1->Grid1.Width(), 100);
  Resize(528, 451);
}

TEST_F(FrameTest, OddCellCounts) {
  // m div 16 of 20 gives 19 cells, of 22 gives 21: never an even count.
  struct Case { int m; int cells; } cases[] = {{20 * 16, 19}, {22 * 16, 21}, {21 * 16 + 15, 21}};
  for (const auto& c : cases) {
    Resize(c.m + 177, c.m + 113);
    EXPECT_EQ(Form1->Paint.Width(), c.cells * 16) << c.m;
  }
  Resize(528, 451);
}

// A window made larger or smaller keeps showing the crossword in its field:
// the cells stand where they stood, the part the field gained is blank.
TEST_F(FrameTest, FieldKeepsItsCrosswordWhenTheWindowIsResized) {
  ScratchFolder dir;
  Resize(528, 451);
  MakeSmallCrossword();
  Settle();
  QWidget* box = Form1->Paint.Widget();
  auto cell = [&](const QImage& shown, int x, int y) {
    const QRgb p = shown.pixel(InCell(x), InCell(y));
    return static_cast<TColor>(RGBColor(qRed(p), qGreen(p), qBlue(p)));
  };
  ASSERT_EQ(cell(OnScreen(box), 1, 2), WordCellColor);
  for (int w : {800, 600}) {
    SCOPED_TRACE(w);
    Resize(w, w);
    Settle();
    const QImage shown = OnScreen(box);
    ASSERT_EQ(shown.width(), Form1->Paint.Width());
    EXPECT_EQ(cell(shown, 1, 2), WordCellColor);  // книга, second letter
    EXPECT_EQ(cell(shown, 0, 1), WordCellColor);  // сук, second letter
    EXPECT_NE(cell(shown, 1, 1), WordCellColor);  // no word there
  }
  Resize(528, 451);
}

// A window wider than it is high keeps its field to what its width leaves
// beside the word list and the margins (177 pixels): one pixel of width more
// or less decides between 19 and 21 cells.
TEST_F(FrameTest, WidthDecidesTheField) {
  struct Case { int w, h, field; } cases[] = {
      {177 + 21 * 16 - 1, 700, 19 * 16}, {177 + 21 * 16, 700, 21 * 16},
      {177 + 23 * 16 - 1, 700, 21 * 16}, {177 + 23 * 16, 700, 23 * 16},
  };
  for (const auto& c : cases) {
    Resize(c.w, c.h);
    EXPECT_EQ(Form1->Paint.Width(), c.field) << c.w << "x" << c.h;
    EXPECT_EQ(Form1->Paint.Height(), c.field) << c.w << "x" << c.h;
  }
  Resize(528, 451);
}

TEST_F(FrameTest, FunctionKeys) {
  MakeSmallCrossword();
  Form1->Grid1.SetCells(1, 0, "");  // F9 then answers "Кроссворд не готов"
  Form1->Grid1.SetFocus();
  {
    ModalAnswerer answer(1500);
    answer.Press("OK");
    PressKey(Qt::Key_F11);
    PressKey(Qt::Key_F9, Qt::ShiftModifier | Qt::ControlModifier);
    Pump(50);
    EXPECT_EQ(answer.Texts.size(), 1u);
  }
  // While Edit1 has the focus the function keys and Delete do nothing here.
  WordInput[1] = W("сл");
  Form1->Panel2.Show();
  ShowMainWindow();
  Form1->Edit1.SetFocus();
  Pump(10);
  ASSERT_TRUE(Form1->Edit1.Focused());
  {
    ModalAnswerer answer(300);
    PressKey(Qt::Key_F9);
    PressKey(Qt::Key_Delete);
    Pump(50);
    EXPECT_TRUE(answer.Texts.empty());
  }
  EXPECT_EQ(U(WordInput[1]), "сл");
  Form1->Grid1.SetFocus();
  Form1->Panel2.Hide();
  PressKey(Qt::Key_Delete);
  EXPECT_TRUE(WordInput[1].empty());
  // F6 only clears the flag.
  Filling = 1;
  PressKey(Qt::Key_F6);
  EXPECT_EQ(Filling, 0);
}

TEST_F(FrameTest, DeleteWithoutCrossword) {
  HasCrossword = 0;
  AnswersShown = 1;
  Form1->Grid1.SetRow(0);
  WordInput[1] = W("абв");
  TypedCount = 2;
  PressKey(Qt::Key_Delete);
  EXPECT_TRUE(WordInput[1].empty());
  EXPECT_EQ(TypedCount, 0);
  // The last of the 256 rows of an empty list names no word; Delete there
  // stays inside the word table (the sanitizer build checks the bounds).
  Form1->Grid1.SetRowCount(256);
  Form1->Grid1.SetRow(255);
  PressKey(Qt::Key_Delete);
  EXPECT_EQ(TypedCount, 0);
  AnswersShown = 0;
  Form1->Grid1.SetRow(0);
}

TEST_F(FrameTest, SettingsPanel) {
  Kaleidoscope = 0;
  Form1->SpeedButton13.Click();
  EXPECT_TRUE(Form1->Panel2.Visible());
  EXPECT_FALSE(Form1->Panel1.Visible());
  EXPECT_EQ(HelpTopic, 1);
  Form1->CheckBox2.SetChecked(true);
  EXPECT_EQ(Kaleidoscope, 0);  // only closing the panel takes it
  Form1->SpeedButton12.Click();
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_TRUE(Form1->Panel1.Visible());
  EXPECT_EQ(HelpTopic, 0);
  EXPECT_EQ(Kaleidoscope, 1);
  Form1->SpeedButton13.Click();
  Form1->CheckBox2.SetChecked(false);
  PressKey(Qt::Key_Escape);  // Esc closes the panel the same way
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_EQ(Kaleidoscope, 0);
}

// Every modal window that comes up is recorded (its caption, and the text
// of a message box) and closed as Escape would close it.
class ModalsSeen {
 public:
  ModalsSeen() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == last_) return;
      last_ = w;
      std::string seen = w->windowTitle().toStdString();
      if (auto* box = qobject_cast<QMessageBox*>(w)) seen += ": " + box->text().toStdString();
      All.push_back(seen);
      if (auto* d = qobject_cast<QDialog*>(w)) QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
    timer_.start(20);
  }
  std::vector<std::string> All;
 private:
  QTimer timer_;
  QPointer<QWidget> last_;
};

// The key table pressed through the window as a user presses it, each key
// with the trace its operation leaves; then the same keys while Edit1 has
// the focus, which leave none.
TEST_F(FrameTest, KeyTableThroughTheWindow) {
  ScratchFolder dir;
  dir.Write("pic/vk.htm", "<html></html>");
  struct Case {
    const char* name;                     // the key as the user knows it
    int key;
    const char* seen;                     // a modal window expected, or null
    std::function<bool()> done;           // the operation's trace
    bool acts = true;                     // false: the key has no operation, so leaves no trace
  };
  const std::string none = "nothing.dct";  // no such dictionary: a build or refill fails to load it
  const UrlRecorder* opened = nullptr;     // the pages handed to the browser by the key
  // Any trace that some key's operation leaves on the state set up below.
  const auto anyTrace = [] {
    return EraserOn != 0 || AnswersShown != 0 || PatternModified != 0 || WordCount != 5 || Score != 5 ||
           Form1->Caption() != "Velkor" || U(WordInput[1]) != "сл" || !WordInput[2].empty() || HasCrossword != 1;
  };
  const Case cases[] = {
      {"F1", Qt::Key_F1, nullptr, [&] {
         return opened && opened->Urls.size() == 1 &&
                opened->Urls[0].toLocalFile().toStdString() == dir.Path() + "/pic/vk.htm";
       }},
      {"F2", Qt::Key_F2, "Сохранение кроссворда в файле", [] { return true; }},
      {"F3", Qt::Key_F3, "Загрузка кроссворда из файла", [] { return true; }},
      {"F4", Qt::Key_F4, nullptr, [] { return EraserOn == 1; }},
      {"F5", Qt::Key_F5, "Velkor: File not found.", [] { return true; }},
      {"F6", Qt::Key_F6, nullptr, [] { return Filling == 0; }},
      {"F7", Qt::Key_F7, "Velkor: File not found.", [] { return true; }},
      {"F8", Qt::Key_F8, nullptr, [] { return U(Form1->Caption()) == "Чисто поле"; }},
      {"F9", Qt::Key_F9, nullptr, [] { return AnswersShown == 1; }},
      {"F10", Qt::Key_F10, nullptr, [] { return PatternModified == 1 && WordCount != 5; }},
      {"F11", Qt::Key_F11, nullptr, anyTrace, false},
      {"F12", Qt::Key_F12, nullptr, [] { return WordInput[2] == WordText[2]; }},
      {"Delete", Qt::Key_Delete, nullptr, [] { return WordInput[1].empty(); }},
  };
  for (bool inEdit1 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inEdit1 ? " in Edit1" : ""));
      MakeSmallCrossword();
      Form1->SetCaption("Velkor");
      EraserOn = 0;
      Filling = c.key == Qt::Key_F6 ? 1 : 0;
      Score = 5;
      PatternModified = 0;
      DictLoaded = 0;
      DictFileName = none;
      WordInput[1] = W("сл");
      if (inEdit1) {
        Form1->Panel2.Show();
        Form1->Edit1.SetFocus();
        Pump(10);
        ASSERT_TRUE(Form1->Edit1.Focused());
      } else {
        Form1->Panel2.Hide();
        Form1->Grid1.SetFocus();
      }
      UrlRecorder browser;
      opened = &browser;
      ModalsSeen modals;
      PressKey(c.key);
      Pump(100);
      const bool done = c.done();
      Filling = 0;
      if (inEdit1) {
        EXPECT_TRUE(modals.All.empty()) << modals.All.front();
        EXPECT_TRUE(browser.Urls.empty());
        if (!c.seen || !c.acts) {
          EXPECT_FALSE(done);
        }
        EXPECT_EQ(U(WordInput[1]), "сл");
        continue;
      }
      if (c.seen) {
        ASSERT_EQ(modals.All.size(), 1u);
        EXPECT_EQ(modals.All[0], c.seen);
      } else {
        EXPECT_TRUE(modals.All.empty()) << modals.All.front();
      }
      if (c.key != Qt::Key_F1) {
        EXPECT_TRUE(browser.Urls.empty());
      }
      if (!c.acts) {
        EXPECT_FALSE(done);
      } else if (!c.seen) {
        EXPECT_TRUE(done);
      }
    }
  }
  Form1->Panel2.Hide();
  Form1->Grid1.SetFocus();
  AnswersShown = 0;
  EraserOn = 0;
}

// A failing creation step (no data folder: the search for the newest
// crossword fails) shows the error box and skips the steps after it: the
// score and the dictionary line keep their design texts.
TEST_F(FrameTest, FailingCreationStepSkipsTheRest) {
  ScratchFolder dir;
  QDir(QString::fromStdString(dir.Data())).removeRecursively();
  TForm1* keep = Form1;
  Form1 = new TForm1;
  ModalsSeen modals;
  Guard([] { Form1->FormCreate(); });
  Pump(50);
  ASSERT_EQ(modals.All.size(), 1u);
  EXPECT_EQ(modals.All[0], "Velkor: Invalid filename.");
  EXPECT_EQ(Form1->Label3.Caption(), "Lb3");
  EXPECT_EQ(Form1->Label6.Caption(), "Label6");
  delete Form1;
  Form1 = keep;
}

// A sound that cannot be played (snd/e1.wav missing, sound on) cuts
// nothing from the start: one box names the file, and every step after the
// crossword's load runs: the printer's resolution is read, the score and
// the dictionary line are shown and the advertisements are read.
TEST_F(FrameTest, MissingSoundCutsNothingFromTheStart) {
  ScratchFolder dir;
  dir.Write("data/1.vk", AssetBytes("data/1.vk"));
  dir.Write("rek/rek.dat", AssetBytes("rek/rek.dat"));
  dir.Write("vk.dat", AssetBytes("vk.dat"));  // sound on
  TForm1* keep = Form1;
  Form1 = new TForm1;
  PrinterDpiX = PrinterDpiY = 0;
  AdCount = 0;
  ModalsSeen modals;
  Guard([] { Form1->FormCreate(); });
  Pump(50);
  EXPECT_TRUE(Form1->CheckBox3.Checked());
  ASSERT_EQ(modals.All.size(), 1u);
  EXPECT_EQ(modals.All[0],
            "Velkor: Не удаётся воспроизвести звук " + dir.Path() + "/snd/e1.wav: файла нет, или это не звук WAV.");
  EXPECT_GT(WordCount, 0);
  EXPECT_EQ(EraserOn, 0);
  EXPECT_NE(PrinterDpiX, 0);
  EXPECT_NE(PrinterDpiY, 0);
  EXPECT_EQ(Form1->Label3.Caption(), IntToStrW(Score, 3));
  EXPECT_EQ(Form1->Label6.Caption(), "");
  EXPECT_GT(AdCount, 0);
  delete Form1;
  Form1 = keep;
}

// Closing when a write fails: each error is shown, the other file is still
// written, and the program's own confirmation lets the user end it anyway
// (OK) or keep the window (Cancel).
TEST_F(FrameTest, CloseWithUnwritableFiles) {
  struct Case {
    bool settingsFail, dictFail;
    const char* confirmation;
  } cases[] = {
      {true, false, "Настройки не сохранены. Закрыть программу?"},
      {false, true, "Словарь не сохранён. Закрыть программу?"},
      {true, true, "Настройки и словарь не сохранены. Закрыть программу?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confirmation);
    ScratchFolder dir;
    // A folder in the place of a file cannot be replaced by it, as a
    // read-only folder or a full disk refuse a write (the tests run as root,
    // for whom a read-only folder is still writable).
    if (c.settingsFail) QDir().mkpath(QString::fromStdString(dir.Path() + "/vk.dat"));
    if (c.dictFail) QDir().mkpath(QString::fromStdString(dir.Data() + "/t.dct"));
    DictFileName = "t.dct";
    DictEntries[1] = W("еж колючий");
    DictCount = 1;
    DictModified = 1;
    const int errors = (c.settingsFail ? 1 : 0) + (c.dictFail ? 1 : 0);
    Form1->SetCaption(RU("Кроссворд из файла 1.vk 36 сл"));
    Form1->Label1.Show();
    for (const char* answerConfirm : {"Cancel", "OK"}) {
      ModalAnswerer answer;
      for (int i = 0; i < errors; ++i) answer.Press("OK");
      answer.Press(answerConfirm);
      const bool closes = Form1->FormClose();
      EXPECT_EQ(closes, std::string(answerConfirm) == "OK");
      ASSERT_EQ(answer.Texts.size(), static_cast<std::size_t>(errors + 1));
      for (int i = 0; i < errors; ++i) EXPECT_EQ(answer.Texts[i], "File access denied.");
      EXPECT_EQ(answer.Texts[errors], c.confirmation);
      EXPECT_EQ(answer.Titles[errors], "Confirm");
      // What could be written was written at each close.
      if (!c.settingsFail) {
        EXPECT_EQ(dir.Read("vk.dat").size(), 64u + 2 * 5);
      }
      if (!c.dictFail) {
        std::string expected;
        for (char ch : W("еж колючий")) expected.push_back(static_cast<char>(EncodeChar(ch)));
        expected += std::string(2, '\0');
        EXPECT_EQ(dir.Read("data/t.dct"), expected);
      }
      // A refused close leaves the caption and the status line as they were,
      // not the save's caption and bar.
      EXPECT_FALSE(Form1->ProgressBar1.Visible());
      if (!closes) {
        EXPECT_EQ(U(Form1->Caption()), "Кроссворд из файла 1.vk 36 сл");
        EXPECT_TRUE(Form1->Label1.Visible());
      }
    }
  }
  DictModified = 0;
}

// With every write working, the close asks nothing.
TEST_F(FrameTest, CloseWritesBothFiles) {
  ScratchFolder dir;
  DictFileName = "t.dct";
  DictEntries[1] = W("кот мяу");
  DictCount = 1;
  DictModified = 1;
  ModalAnswerer none(500);
  EXPECT_TRUE(Form1->FormClose());
  EXPECT_TRUE(none.Texts.empty());
  EXPECT_TRUE(dir.Exists("vk.dat"));
  EXPECT_TRUE(dir.Exists("data/t.dct"));
  DictModified = 0;
}

}  // namespace

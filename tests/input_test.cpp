// Keys, clicks and focus as a desktop delivers them: every key press reaches
// the form's key handler once, whatever comes between press and release.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QElapsedTimer>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "dictionary/dictfile.h"
#include "face/drawing.h"
#include "mainwindow/otherforms.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// A key press as the window system delivers it. Qt builds its key events
// on the stack, so presses sent from here one after the other lie at the
// same address, as the desktop's do.
void SendPress(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}
void SendRelease(QWidget* target, Qt::Key key) {
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
// The release of `key`, queued now: it arrives at the next dispatch of
// window events, which is inside the handler when the handler runs a
// dialog or a loop that processes messages.
void QueueRelease(QWidget* target, Qt::Key key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

QWidget* FocusOrMain() {
  QWidget* w = QApplication::focusWidget();
  return w ? w : Form1->Widget();
}

// How the release of a press comes, if it does.
enum class Release { Normal, DuringHandler, Never };

// A window with a field inside a panel, so that a key ignored by the field
// walks up through the panel to the window; its handler counts the keys it
// sees and shows a message box for each, as the program's commands do.
class KeyForm : public TForm {
 public:
  KeyForm() {
    SetClientSize(200, 100);
    panel.SetBounds(0, 0, 200, 100);
    edit.SetBounds(10, 10, 100, 21);
  }
  void FormKeyDown(std::uint16_t& key) override {
    keys.push_back(key);
    if (box) MessageDlg("box", mtInformation, mbOK);
  }
  TPanel panel{this};
  TEdit edit{&panel};
  std::vector<std::uint16_t> keys;
  bool box = false;
};

TEST(KeyDelivery, EveryPressReachesTheHandlerOnce) {
  KeyForm form;
  form.Widget()->show();
  form.edit.SetFocus();
  Pump(20);
  struct Case { const char* name; Release release; bool box; } cases[] = {
      {"release after the handler", Release::Normal, false},
      {"release while a box is open", Release::DuringHandler, true},
      {"no release, box", Release::Never, true},
      {"no release, no box", Release::Never, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.keys.clear();
    form.box = c.box;
    ModalAnswerer answer(2000);
    for (int i = 0; i < 6; ++i) answer.Press("OK");
    QWidget* target = form.edit.Widget();
    for (int i = 0; i < 6; ++i) {
      if (c.release == Release::DuringHandler) QueueRelease(target, Qt::Key_F5);
      SendPress(target, Qt::Key_F5);
      if (c.release == Release::Normal) SendRelease(target, Qt::Key_F5);
      Pump(5);
    }
    // Six presses, six runs: none lost, none seen twice on the way up.
    EXPECT_EQ(form.keys, std::vector<std::uint16_t>(6, VK_F5));
    EXPECT_EQ(answer.Answered, c.box ? 6 : 0);
  }
  // A key pressed with nothing focused goes to the window itself.
  form.edit.Widget()->clearFocus();
  form.keys.clear();
  for (int i = 0; i < 3; ++i) SendPress(form.Widget(), Qt::Key_F2);
  EXPECT_EQ(form.keys, std::vector<std::uint16_t>(3, VK_F2));
  form.Widget()->hide();
}

// Some other part installs an application event filter while a key's
// handler runs (a tooltip shown for the first time, a helper made on first
// use): the press still reaches the handler once, on its way to the
// focused control and up to the window alike.
class FilterInstallingForm : public KeyForm {
 public:
  void FormKeyDown(std::uint16_t& key) override {
    KeyForm::FormKeyDown(key);
    if (keys.size() > 1) return;  // during the first press only
    for (int i = 0; i < installs; ++i) {
      filters.push_back(std::make_unique<QObject>());
      qApp->installEventFilter(filters.back().get());
    }
  }
  void FormKeyPress(char& key) override { chars.push_back(key); }
  int installs = 1;
  std::vector<std::unique_ptr<QObject>> filters;
  std::string chars;
};

TEST(KeyDelivery, AFilterInstalledDuringTheHandlerDoesNotRepeatThePress) {
  FilterInstallingForm form;
  form.Widget()->show();
  form.edit.SetFocus();
  Pump(20);
  struct Case { const char* name; int installs; bool focused; Qt::Key key; } cases[] = {
      {"one filter, key walking up from the field", 1, true, Qt::Key_F5},
      {"two filters in one press", 2, true, Qt::Key_F5},
      {"a letter the field takes", 1, true, Qt::Key_A},
      {"nothing focused", 1, false, Qt::Key_F6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.keys.clear();
    form.chars.clear();
    form.installs = c.installs;
    if (c.focused) form.edit.SetFocus();
    else form.edit.Widget()->clearFocus();
    Pump(5);
    QWidget* target = c.focused ? form.edit.Widget() : form.Widget();
    for (int i = 0; i < 3; ++i) {
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_A ? QStringLiteral("a") : QString());
      QApplication::sendEvent(target, &press);
    }
    EXPECT_EQ(form.keys.size(), 3u);
    if (c.key == Qt::Key_A) {
      EXPECT_EQ(form.chars, "aaa");
    }
  }
  form.filters.clear();
  form.Widget()->hide();
}

// The correction window's keys F4 and F8 answer with a box while no entry
// is current: each press shows it again.
TEST(KeyDelivery, CorrectionWindowKeysThatShowABox) {
  if (!Form5) Form5 = new TForm5;
  DictLoaded = 1;
  DictCount = 0;
  DictCurrentIndex = 0;
  Filling = 0;
  Form5->ShowModeless();
  Form5->Edit1.SetFocus();
  Pump(20);
  for (Qt::Key key : {Qt::Key_F4, Qt::Key_F8}) {
    ModalAnswerer answer(2000);
    for (int i = 0; i < 3; ++i) answer.Press("OK");
    for (int i = 0; i < 3; ++i) {
      SendPress(Form5->Edit1.Widget(), key);
      Pump(20);
    }
    EXPECT_EQ(answer.Answered, 3) << key;
  }
  Form5->Hide();
  DictLoaded = 0;  // the next test loads its own dictionary
}

class MainKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->Paint.SetBounds(8, 8, 336, 336);
    FieldCols = FieldRows = 21;
    Filling = 0;
    PatternModified = 0;
  }
  ScratchFolder dir;
};

TEST_F(MainKeysTest, F5SixTimesBuildsSixTimes) {
  DictFileName = "slovar.dct";
  if (DictLoaded == 0) LoadDictionary();
  Form1->CheckBox3.SetChecked(true);  // every build ends with its sound
  MaxFillTries = 16;
  MinCells = 10;
  for (Release release : {Release::DuringHandler, Release::Never}) {
    const int before = Form1->MediaPlayer1.PlayCount;
    ModalAnswerer none;
    for (int i = 0; i < 6; ++i) {
      QWidget* target = FocusOrMain();
      if (release == Release::DuringHandler) QueueRelease(target, Qt::Key_F5);
      SendPress(target, Qt::Key_F5);
      Pump(5);
    }
    EXPECT_EQ(Form1->MediaPlayer1.PlayCount - before, 6) << (release == Release::Never ? "no release" : "release");
    EXPECT_EQ(Filling, 0);
    EXPECT_EQ(none.Texts.size(), 0u);
  }
  Form1->CheckBox3.SetChecked(false);
}

TEST_F(MainKeysTest, F3CancelF3OpensTheDialogAgain) {
  Form1->Grid1.SetFocus();
  Pump(10);
  ModalAnswerer answer(3000);
  answer.FileName("");
  answer.FileName("");
  // The release goes to the dialog that the press opened, so the window
  // never sees it.
  for (int i = 0; i < 2; ++i) {
    SendPress(FocusOrMain(), Qt::Key_F3);
    Pump(20);
  }
  EXPECT_EQ(answer.Answered, 2);
}


// ---- Clicks ----

// Mouse input goes through the window, as the window system's does: Qt
// then finds the widget, keeps the pointer grab of a press and turns a
// second quick press into a double click.
QWindow* MainWindowHandle() { return Form1->Widget()->windowHandle(); }
QWidget* ListViewport() { return static_cast<QAbstractScrollArea*>(Form1->Grid1.Widget())->viewport(); }
QPoint InMain(QWidget* w, QPoint p) { return w->mapTo(Form1->Widget(), p); }
QPoint OnRow(int row) { return InMain(ListViewport(), QPoint(60, row * Form1->Grid1.DefaultRowHeight() + 7)); }
QPoint OnCell(int c, int r) { return InMain(Form1->Paint.Widget(), QPoint(16 * c + 8, 16 * r + 8)); }

class ClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    MouseMode = 1;
    Filling = 0;
  }
  void TearDown() override { Form1->Grid1.OnClick = [] { Form1->Grid1Click(); }; }
  // Ten words in two blocks of five, each word with a clue of its own,
  // ready for solving; the list stands on row 0.
  static void TenWords() {
    LayPattern({"#####.#####", "#.#.#.#.#.#", "#####.#####"});
    ASSERT_EQ(WordCount, 10);
    for (int k = 1; k <= WordCount; ++k) {
      WordText[k].clear();
      for (int i = 0; i < WordLen[k]; ++i) WordText[k].push_back(W("а")[0]);
      WordInput[k].clear();
      Form1->Grid1.SetCells(1, k - 1, Cat(W(" Подсказка "), IntToStr(k)));
    }
    HasCrossword = 1;
    AnswersShown = 0;
    TypedCount = 0;
    TypedWord.clear();
    UseFieldColours();
    Form1->Grid1.SetRow(0);
    RepaintAll();
    Settle();
  }
  // Counts the list's clicks from here on.
  void CountClicks() {
    clicks = 0;
    Form1->Grid1.OnClick = [this] {
      ++clicks;
      Form1->Grid1Click();
    };
  }
  int clicks = 0;
};

TEST_F(ClickTest, ReleaseAnywhereClicksThePressedRow) {
  TenWords();
  Form1->Grid1.SetFocus();
  const QRect list(InMain(Form1->Grid1.Widget(), QPoint(0, 0)), Form1->Grid1.Widget()->size());
  struct Case { const char* name; QPoint release; } cases[] = {
      {"on the row", OnRow(6)},
      {"below the rows", OnRow(14)},
      {"below the list", QPoint(list.center().x(), list.bottom() + 20)},
      {"above the list, over the title bar", QPoint(list.center().x(), -30)},
      {"left of the list, over the field", OnCell(3, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form1->Grid1.SetRow(0);
    TypedCount = 0;
    TypedWord.clear();
    for (int k = 1; k <= WordCount; ++k) WordInput[k].clear();
    CountClicks();
    QTest::mousePress(MainWindowHandle(), Qt::LeftButton, {}, OnRow(6));
    QTest::mouseMove(MainWindowHandle(), c.release);
    QTest::mouseRelease(MainWindowHandle(), Qt::LeftButton, {}, c.release);
    Pump(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Form1->Grid1.Row(), 6);
    // The status line, the highlight and the typing all follow word 7.
    EXPECT_EQ(U(Form1->Label1.Caption()), " Подсказка 7");
    EXPECT_EQ(CurX, WordX[7]);
    EXPECT_EQ(CurY, WordY[7]);
    EXPECT_EQ(CurLen, WordLen[7]);
    EXPECT_EQ(CurDir, WordDir[7]);
    TypeText("в");
    Settle();
    EXPECT_EQ(U(WordInput[7]), "в");
    for (int k = 1; k <= WordCount; ++k)
      if (k != 7) {
        EXPECT_TRUE(WordInput[k].empty()) << k;
      }
    // The letter's cell shows the typed colour on screen.
    EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), InCell(WordX[7]), InCell(WordY[7])) & 0xFFFFFF, 0xC8F0C8u);
  }
  // A press past the last row selects nothing, and its release clicks
  // nothing, also after a press on a row whose release went elsewhere (to a
  // window that took the pointer meanwhile).
  Form1->Grid1.SetRow(2);
  CountClicks();
  Form1->Grid1.MouseClick(60, 2 * Form1->Grid1.DefaultRowHeight() + 7, false);
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(14));
  Pump(20);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Form1->Grid1.Row(), 2);
}

TEST_F(ClickTest, OnlyTheLeftButtonSelectsAndADoubleClickClicksOnce) {
  TenWords();
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    CountClicks();
    QTest::mouseClick(MainWindowHandle(), b, {}, OnRow(3));
    QTest::mouseDClick(MainWindowHandle(), b, {}, OnRow(4));
    Pump(20);
    EXPECT_EQ(clicks, 0) << b;
    EXPECT_EQ(Form1->Grid1.Row(), 0) << b;
  }
  CountClicks();
  QTest::mouseDClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(3));
  Pump(20);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form1->Grid1.Row(), 3);
  // Two single clicks on the same row are two clicks.
  CountClicks();
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(5));
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(5));
  Pump(20);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ClickTest, FieldDoubleClickIsTheLeftButtons) {
  // Across word 1 and down word 3 both start in cell (0, 0): a double click
  // there takes the down word, a single press the across word.
  struct Case { Qt::MouseButton button; int row; } cases[] = {
      {Qt::LeftButton, 2}, {Qt::RightButton, 0}, {Qt::MiddleButton, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MakeSmallCrossword();
    Form1->Grid1.SetRow(1);
    MouseMode = 1;
    QTest::mouseDClick(MainWindowHandle(), c.button, {}, OnCell(0, 0));
    Pump(20);
    EXPECT_EQ(Form1->Grid1.Row(), c.row);
    EXPECT_EQ(MouseMode, 1);
  }
}

// ---- Focus ----

// A browser that comes up a little after the page was handed to it, in a
// window of its own that takes the activation, as a desktop's does.
class Browser {
 public:
  void Start() {
    window.resize(300, 200);
    window.setPosition(600, 100);
    window.show();
    window.requestActivate();
  }
  QWindow window;
};

class PageFocusTest : public ClickTest {
 protected:
  void SetUp() override {
    ClickTest::SetUp();
    if (!Form3) Form3 = new TForm3;
    dir.Write("rek/rek.dat", W("r205.htm    Подсказка!\r\n"));
    dir.Write("pic/vk.htm", "<html></html>");
    LoadAdverts();
    ASSERT_EQ(AdCount, 1);
  }
  void TearDown() override {
    AdCount = 0;
    ClickTest::TearDown();
  }
  ScratchFolder dir;
};

TEST_F(PageFocusTest, APageOpenedLeavesTheMainWindowActive) {
  struct Case { const char* name; const char* page; std::function<void()> open; } cases[] = {
      {"advertisement page from a clue", "rek/r205.htm",
       [] { QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(6)); }},
      {"help page from F1", "pic/vk.htm", [] { PressKey(Qt::Key_F1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TenWords();
    ShowMainWindow();
    Form1->Grid1.SetFocus();
    Pump(20);
    UrlRecorder urls;
    Browser browser;
    c.open();
    ASSERT_EQ(urls.Urls.size(), 1u);
    EXPECT_TRUE(urls.Urls[0].toLocalFile().endsWith(c.page)) << urls.Urls[0].toString().toStdString();
    // The browser's window takes the activation when it comes up; then the
    // program takes it back.
    bool browserActive = false;
    const QMetaObject::Connection seen = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) { browserActive |= w == &browser.window; });
    browser.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return browserActive; }, 10000)) << "the browser never became active";
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }, 10000));
    QObject::disconnect(seen);
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), Form1->Widget());
    EXPECT_TRUE(Form1->Grid1.Focused());
    // Typing goes on in the field.
    const int k = Form1->Grid1.Row() + 1;
    TypeText("в");
    EXPECT_EQ(U(WordInput[k]), "в");
  }
}

TEST_F(PageFocusTest, AnotherWindowOfTheProgramKeepsTheActivation) {
  TenWords();
  Form1->Grid1.SetFocus();
  UrlRecorder urls;
  PressKey(Qt::Key_F1);
  ASSERT_EQ(urls.Urls.size(), 1u);
  // The user goes on to a window of the program's own: it stays active.
  QWidget own;
  own.resize(200, 100);
  own.show();
  own.activateWindow();
  QApplication::setActiveWindow(&own);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&own, 10000));
  // The page's watch decides on a timer started at that change, which runs
  // before one started now; what it then asked of the window manager is
  // done before the check.
  Pump(300);
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_EQ(QApplication::activeWindow(), &own);
}

// Waits, within a bound, until `done` holds.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) Pump(20);
  return done();
}

// A browser that comes up after the hand-over and then raises its window
// once more, when it has loaded the page: the keyboard comes back each time.
TEST_F(PageFocusTest, ABrowserRaisingItselfTwiceGivesTheKeyboardBack) {
  TenWords();
  ShowMainWindow();
  Form1->Grid1.SetFocus();
  Pump(20);
  UrlRecorder urls;
  Browser browser;
  PressKey(Qt::Key_F1);
  ASSERT_EQ(urls.Urls.size(), 1u);
  for (int raise = 0; raise < 2; ++raise) {
    SCOPED_TRACE(raise);
    browser.Start();
    // The browser has it for a moment (or never, where the desktop honours
    // the hint); then the main window again.
    WaitFor([&] { return QGuiApplication::focusWindow() == &browser.window; }, 500);
    EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));
    Pump(100);
  }
  EXPECT_EQ(QApplication::activeWindow(), Form1->Widget());
  EXPECT_TRUE(Form1->Grid1.Focused());
  const int k = Form1->Grid1.Row() + 1;
  TypeText("в");
  EXPECT_EQ(U(WordInput[k]), "в");
}

// Another program's window that was there before the page was handed over,
// activated by the user while the browser starts: it keeps the keyboard.
TEST_F(PageFocusTest, AWindowTheUserActivatesKeepsTheKeyboard) {
  TenWords();
  QWindow other;
  other.resize(200, 100);
  other.setPosition(650, 400);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 3000));
  ShowMainWindow();
  Form1->Grid1.SetFocus();
  Pump(20);
  UrlRecorder urls;
  PressKey(Qt::Key_F1);
  ASSERT_EQ(urls.Urls.size(), 1u);
  other.requestActivate();
  ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == &other; }));
  // As above: the watch's decision, and what it asked for, done.
  Pump(300);
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_EQ(QGuiApplication::focusWindow(), &other);
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

// A click on the field that selects another word shows that word's
// advertisement twice (the list click, then the mouse's own steps); its
// page opens once, as it does for a click on the word already selected.
TEST_F(PageFocusTest, OneSelectionOpensItsPageOnce) {
  TenWords();
  ShowMainWindow();
  Form1->Grid1.SetFocus();
  Pump(20);
  const int k = 7;
  ASSERT_NE(Form1->Grid1.Row(), k - 1);
  UrlRecorder urls;
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnCell(WordX[k], WordY[k]));
  Pump(50);
  ASSERT_EQ(Form1->Grid1.Row(), k - 1);
  EXPECT_EQ(urls.Urls.size(), 1u);
  // A click on the word whose clue is shown selects nothing new in the
  // list, and opens the page once all the same.
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnCell(WordX[k], WordY[k]));
  Pump(50);
  EXPECT_EQ(Form1->Grid1.Row(), k - 1);
  EXPECT_EQ(urls.Urls.size(), 2u);
  // The next selection is a command of its own and opens it again.
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, OnRow(2));
  Pump(50);
  EXPECT_EQ(urls.Urls.size(), 3u);
}

class SettingsFocusTest : public ClickTest {
 protected:
  void SetUp() override {
    ClickTest::SetUp();
    MakeSmallCrossword();
    Form1->Grid1.SetCells(1, 0, "");  // F9 then answers "Кроссворд не готов"
    Form1->SpeedButton13Click();
    Pump(20);
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    Form1->SpeedButton12Click();
    ClickTest::TearDown();
  }
};

TEST_F(SettingsFocusTest, ACheckBoxClickedTakesTheFocusFromTheEdit) {
  Form1->Edit1.SetFocus();
  Pump(20);
  ASSERT_TRUE(Form1->Edit1.Focused());
  const bool sound = Form1->CheckBox3.Checked();
  QWidget* box = Form1->CheckBox3.Widget();
  QTest::mouseClick(MainWindowHandle(), Qt::LeftButton, {}, InMain(box, QPoint(6, box->height() / 2)));
  Pump(20);
  EXPECT_NE(Form1->CheckBox3.Checked(), sound);
  EXPECT_TRUE(Form1->CheckBox3.Focused());
  // The function keys and Delete work again.
  WordInput[1] = W("сл");
  Form1->Grid1.SetRow(0);
  ModalAnswerer answer(2000);
  answer.Press("OK");
  PressKey(Qt::Key_Delete);
  PressKey(Qt::Key_F9);
  Pump(50);
  EXPECT_TRUE(WordInput[1].empty());
  EXPECT_EQ(answer.Answered, 1);
  Form1->CheckBox3.SetChecked(sound);
}

TEST_F(SettingsFocusTest, KeysInTheComboBoxListReachTheWindow) {
  auto* combo = static_cast<QComboBox*>(Form1->ComboBox2.Widget());
  auto openList = [combo] {
    combo->setFocus();
    combo->showPopup();
    Pump(50);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_NE(popup, nullptr);
    return popup ? popup->windowHandle() : nullptr;
  };
  // F6 clears the fill flag; the list stays for its own keys.
  Filling = 1;
  QWindow* list = openList();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_F6);
  Pump(20);
  EXPECT_EQ(Filling, 0);
  // F9 shows its box, which the user answers.
  {
    ModalAnswerer answer(2000);
    answer.Press("OK");
    QTest::keyClick(list, Qt::Key_F9);
    Pump(50);
    EXPECT_EQ(answer.Answered, 1);
    EXPECT_EQ(answer.Texts, std::vector<std::string>{"Кроссворд не готов"});
  }
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  Pump(20);
  // Esc closes the settings panel, and the list with it.
  list = openList();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Escape);
  Pump(50);
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace

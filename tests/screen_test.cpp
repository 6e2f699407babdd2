// What the screen shows, and when, in the order a desktop's window system
// gives: a field uncovered again, activation on the return from a dialog,
// the statistics window's first painting, and the end of the program when
// the main window closes. Runs offscreen and on a real X server with a
// window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "shared/charcode.h"
#include "dictionary/diction.h"
#include "mainwindow/otherforms.h"
#include "mainwindow/program.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

TColor ShownCell(int x, int y) { return ScreenPixel(Form1->Paint.Widget(), InCell(x), InCell(y)); }

// Shows a window of the program and waits until the window system has made
// it the active one.
void ShowActive(TForm& f) {
  f.ShowModeless();
  if (OnX11()) {
    if (!QTest::qWaitForWindowActive(f.Widget(), 10000)) ADD_FAILURE() << "the window did not become active";
  } else {
    QApplication::setActiveWindow(f.Widget());
  }
  Settle();
}

TEST(Screen, UncoveredFieldShowsWhatChangedMeanwhile) {
  if (!OnX11()) GTEST_SKIP() << "only a window system uncovers a window";
  ScratchFolder dir;
  ShowMainWindow();
  MakeSmallCrossword();
  Settle();
  QWidget* box = Form1->Paint.Widget();
  ASSERT_EQ(ShownCell(1, 2), WordCellColor);
  // Another program's window over the left part of the words.
  QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  cover.setGeometry(QRect(box->mapToGlobal(QPoint(0, 0)), QSize(40, 60)));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 10000));
  Settle();
  RevealAllWords();  // draws nothing itself
  Settle();
  cover.hide();
  Settle();
  // The uncovered part is painted again by the window's paint handler,
  // which shows the answers now filled in.
  EXPECT_EQ(ShownCell(1, 2), FoundWordColor);  // книга, second letter
  EXPECT_EQ(ShownCell(0, 1), FoundWordColor);  // сук, second letter
}

// The check's pause: the wrong word's marks and the message are on the
// screen while the window handles nothing, and the window's paint handler,
// whose turn comes after the pause, then runs for what came up meanwhile.
// The screen is looked at from inside the pause, however long the looking
// takes; the pause's own length (a second at least) is measured.
TEST(Screen, AnswerCheckPauseShowsItsMarks) {
  ScratchFolder dir;
  ShowMainWindow();
  MakeSmallCrossword();
  WordInput[3] = W("сок");  // wrong, of full length
  Form1->Label2.Hide();
  Form1->Label1.Show();
  Settle();
  // What the screen shows of the window: on X a picture that another
  // program takes of it, offscreen the window's backing store.
  const QString shot = QString::fromStdString(dir.Path() + "/pause.png");
  const std::string cmd = "import -window " + QString::number(Form1->Widget()->winId()).toStdString() + " " +
                          shot.toStdString();
  bool cameraFailed = false;
  auto picture = [&] {
    if (!OnX11()) return OnScreen(Form1->Widget());
    if (std::system(cmd.c_str()) != 0) cameraFailed = true;
    return QImage(shot);
  };
  const QPoint field = Form1->Paint.Widget()->mapTo(Form1->Widget(), QPoint(0, 0));
  const QPoint wrongCell = field + QPoint(InCell(0), InCell(1));  // сок, second cell
  auto colour = [](const QImage& img, QPoint p) {
    const QRgb c = img.pixel(p);
    return static_cast<TColor>(RGBColor(qRed(c), qGreen(c), qBlue(c)));
  };
  // The wrong word's marks, and the message line in its bold maroon letters.
  const QRect message(Form1->Label2.Left(), Form1->Label2.Top(), Form1->Label2.Width(), Form1->Label2.Height());
  auto marked = [&](const QImage& img) {
    if (img.isNull() || !img.rect().contains(wrongCell) || !img.rect().contains(message)) return false;
    bool maroon = false;
    for (int x = message.left(); x <= message.right() && !maroon; ++x)
      for (int y = message.top(); y <= message.bottom() && !maroon; ++y) maroon = colour(img, QPoint(x, y)) == clMaroon;
    return maroon && colour(img, wrongCell) == WrongEntryColor;
  };
  ASSERT_NE(ShownCell(0, 1), WrongEntryColor);  // not marked before the check
  // A label over the status line, hidden as the check begins: the repaint
  // of its box, the window's surface, comes up inside the pause.
  TLabel label(Form1);
  label.SetCaption("abc");
  label.SetLeft(Form1->Bevel5.Left() + 200);
  label.SetTop(Form1->Bevel5.Top() + 4);
  label.Show();
  Settle();
  // A right answer typed in without a redraw: the check draws nothing for
  // it, the paint handler shows it.
  WordInput[2] = WordText[2];
  ASSERT_NE(ShownCell(1, 2), FoundWordColor);
  label.Hide();
  bool shown = false, handlerRan = false;
  int pauses = 0, pictures = 0;
  Application.OnPause = [&] {
    ++pauses;
    handlerRan = Form1->Paint.Canvas.Pixel(InCell(1), InCell(2)) == FoundWordColor;  // книга
    // The X server shows what it was sent in its own time: a few pictures,
    // until one shows the marks.
    while (!shown && !cameraFailed && pictures < 20) {
      ++pictures;
      shown = marked(picture());
    }
  };
  QElapsedTimer t;
  t.start();
  CheckAnswers();
  const qint64 paused = t.elapsed();
  Application.OnPause = nullptr;
  EXPECT_FALSE(cameraFailed) << cmd;
  ASSERT_EQ(pauses, 1);
  EXPECT_GE(paused, 1000);
  EXPECT_TRUE(shown) << "none of " << pictures << " pictures taken in the pause shows the marks";
  EXPECT_FALSE(handlerRan) << "the paint handler ran inside the pause";
  // After the pause the handler runs for what the pause held back, and
  // shows the right answer typed in before the check.
  Settle();
  EXPECT_EQ(ShownCell(1, 2), FoundWordColor);
  PressKey(Qt::Key_Return);  // takes the message away
  delete label.Widget();
}

// The reward, the payoff of a solved crossword: its picture is on the
// screen once the window has painted what showing it asked for, and stays
// until the next Enter takes it away.
TEST(Screen, RewardPictureStaysUntilTheNextEnter) {
  ScratchFolder dir;
  dir.Write("pic/s1.jpg", AssetBytes("pic/s1.jpg"));
  ShowMainWindow();
  MakeSmallCrossword();
  PictureNo = 0;
  Form1->Grid1.SetFocus();
  Settle();
  QImage picture(QString::fromStdString(SourceDir() + "/assets/pic/s1.jpg"));
  ASSERT_FALSE(picture.isNull());
  QWidget* image = Form1->Image2.Widget();
  // How many of a grid of points over the picture's box show its pixels.
  auto pictureShown = [&] {
    const QImage shown = OnScreen(Form1->Widget());
    const QPoint at = image->mapTo(Form1->Widget(), QPoint(0, 0));
    int same = 0, all = 0;
    for (int y = 10; y < 273; y += 20)
      for (int x = 10; x < 273; x += 20) {
        const QRgb a = shown.pixel(at + QPoint(x, y)), b = picture.pixel(x, y);
        ++all;
        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24) ++same;
      }
    return same * 10 >= all * 9;
  };
  ASSERT_FALSE(pictureShown());
  PressKey(Qt::Key_F12);
  PressKey(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Rewarded, 1);
  EXPECT_TRUE(Form1->Image2.Visible());
  EXPECT_TRUE(pictureShown());
  PressKey(Qt::Key_Return);
  Settle();
  EXPECT_FALSE(Form1->Image2.Visible());
  EXPECT_FALSE(pictureShown());
  EXPECT_EQ(ShownCell(1, 2), FoundWordColor);  // the field again, with its answers
}

// The window's paint handler runs for what is the window's own surface,
// not for what a control covers that paints itself or fills its box.
TEST(Screen, PaintHandlerRunsForTheFormsOwnSurface) {
  ScratchFolder dir;
  ShowMainWindow();
  MakeSmallCrossword();
  Settle();
  // F12 hides the message line: the status line beneath is the window's
  // surface, and its painting shows the answers just filled in.
  Form1->Label1.Hide();
  Form1->Label2.SetCaption(W("Не угадано 5 сл."));
  Form1->Label2.Show();
  Settle();
  ASSERT_EQ(ShownCell(1, 2), WordCellColor);
  PressKey(Qt::Key_F12);
  Settle();
  EXPECT_FALSE(Form1->Label2.Visible());
  EXPECT_EQ(ShownCell(1, 2), FoundWordColor);
  // The status line covered by another program's window and uncovered,
  // after answers were filled in without a redraw.
  MakeSmallCrossword();
  Settle();
  if (OnX11()) {
    QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(Form1->Widget()->mapToGlobal(QPoint(Form1->Bevel5.Left(), Form1->Bevel5.Top())), QSize(60, 20)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 3000));
    Settle();
    RevealAllWords();
    Settle();
    ASSERT_EQ(ShownCell(1, 2), WordCellColor);
    cover.hide();
    Settle();
    EXPECT_EQ(ShownCell(1, 2), FoundWordColor);
    MakeSmallCrossword();
    Settle();
  }
  // An opaque label shown and redrawn over the surface covers its box: the
  // answers filled in meanwhile stay unshown. Hidden, its box is the
  // window's surface again.
  TLabel label(Form1);
  label.Hide();
  label.SetCaption("abc");
  label.SetLeft(Form1->Bevel5.Left() + 200);
  label.SetTop(Form1->Bevel5.Top() + 4);
  Settle();
  RevealAllWords();
  label.Show();
  Settle();
  label.SetFontColor(clRed);  // redrawn in its box
  Settle();
  EXPECT_EQ(ShownCell(1, 2), WordCellColor);
  label.Hide();
  Settle();
  EXPECT_EQ(ShownCell(1, 2), FoundWordColor);
  delete label.Widget();
  // A picture covers its box only where it fills it: one wider than its
  // box but less high, or higher but less wide, leaves part of the box bare,
  // and showing it there runs the handler; a picture that fills it does not.
  struct Picture { int w, h; bool handlerRuns; } pictures[] = {{60, 8, true}, {8, 60, true}, {60, 60, false}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h));
    MakeSmallCrossword();
    TImage image(Form1);
    image.Hide();
    image.SetBounds(Form1->Bevel5.Left() + 200, Form1->Bevel5.Top() + 2, 40, 20);
    TCanvas& picture = image.BitmapCanvas(p.w, p.h);
    picture.Brush.Color = clRed;
    picture.Rectangle(0, 0, p.w, p.h);
    Settle();
    ASSERT_EQ(ShownCell(1, 2), WordCellColor);
    RevealAllWords();
    image.Show();
    Settle();
    EXPECT_EQ(ShownCell(1, 2), p.handlerRuns ? FoundWordColor : WordCellColor);
    image.Hide();
    Settle();
    delete image.Widget();
  }
  // Windowed controls repainting themselves run nothing either.
  MakeSmallCrossword();
  Settle();
  RevealAllWords();
  Form1->Grid1.Repaint();
  Form1->ProgressBar1.Show();
  Form1->ProgressBar1.SetPosition(500);
  Settle();
  EXPECT_EQ(ShownCell(1, 2), WordCellColor);
  Form1->ProgressBar1.Hide();
  Form1->ProgressBar1.SetPosition(0);
  MakeSmallCrossword();
}

TEST(Screen, ReturnFromAFileDialogActivatesNothing) {
  ScratchFolder dir;
  for (const char* page : {"vk.htm", "vk1.htm"}) dir.Write(std::string("pic/") + page, "<html></html>");
  Filling = 0;
  DictModified = 0;
  ShowMainWindow();
  Form1->SpeedButton13Click();  // the settings panel
  ASSERT_EQ(HelpTopic, 1);
  {
    ModalAnswerer answer;
    answer.FileName("");  // "Выбор", then Cancel
    Form1->SpeedButton14.Click();
  }
  Settle();
  EXPECT_TRUE(Form1->Panel2.Visible());
  EXPECT_EQ(HelpTopic, 1);
  {
    UrlRecorder browser;
    PressKey(Qt::Key_F1);
    ASSERT_EQ(browser.Urls.size(), 1u);
    EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/pic/vk1.htm");
  }
  // Back from another window of the program the main window's activation
  // counts, also with the panel open.
  TForm other;
  ShowActive(other);
  ShowMainWindow();
  Settle();
  EXPECT_EQ(HelpTopic, 0);
  other.Hide();
  Form1->SpeedButton12Click();
}

// Minimised and restored, the main window is the program's active window
// as before: its activation handler does not run, and F1 with the settings
// panel open still opens the panel's page.
TEST(Screen, MinimiseAndRestoreChangeNoActiveForm) {
  if (!OnX11()) GTEST_SKIP() << "only a window manager minimises and restores";
  ScratchFolder dir;
  for (const char* page : {"vk.htm", "vk1.htm"}) dir.Write(std::string("pic/") + page, "<html></html>");
  ShowMainWindow();
  QWidget* w = Form1->Widget();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, 3000));
  Form1->SpeedButton13Click();  // the settings panel
  ASSERT_EQ(HelpTopic, 1);
  Settle();
  w->showMinimized();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 3000 && (w->isActiveWindow() || !w->isMinimized())) Pump(20);
  ASSERT_TRUE(w->isMinimized());
  Settle();
  w->showNormal();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, 3000));
  Settle();
  EXPECT_EQ(HelpTopic, 1);
  {
    UrlRecorder browser;
    PressKey(Qt::Key_F1);
    ASSERT_EQ(browser.Urls.size(), 1u);
    EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/pic/vk1.htm");
  }
  Form1->SpeedButton12Click();
}

int RowTop(int length) { return 56 + (length - 3) * 16; }

TEST(Screen, StatisticsWindowShowsTheCountsOfItsOpening) {
  ScratchFolder dir;
  if (!Form4) Form4 = new TForm4;
  ShowMainWindow();
  for (Word& n : LengthHistogram) n = 0;
  DictLoaded = 1;
  Filling = 0;
  auto setStore = [](int length, int count, const char* name) {
    for (int i = 1; i <= count; ++i) DictEntries[i] = std::string(length, W("а")[0]) + W(" подсказка");
    DictCount = static_cast<Word>(count);
    DictFileName = name;
  };
  auto opened = [] {
    Form1->SpeedButton15.Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form4->Widget(), 10000));
    Settle();
  };
  QWidget* w = Form4->Widget();
  setStore(4, 10, "a.dct");
  opened();
  // The first opening: the count and the bar of the only length, full width.
  EXPECT_EQ(Form4->Label19.Caption(), "10");
  EXPECT_EQ(ScreenPixel(w, 89, RowTop(4) + 5), clBlue);
  EXPECT_EQ(ScreenPixel(w, 223, RowTop(4) + 5), clBlue);
  EXPECT_EQ(ScreenPixel(w, 89, RowTop(6) + 5), clBtnFace);
  // Closed, another dictionary, opened again: its own chart.
  w->close();
  Settle();
  setStore(6, 3, "b.dct");
  opened();
  EXPECT_EQ(U(Form4->Caption()), "Словарь b.dct");
  EXPECT_EQ(ScreenPixel(w, 223, RowTop(6) + 5), clBlue);
  EXPECT_EQ(ScreenPixel(w, 89, RowTop(4) + 5), clBtnFace);
  // Left open while the dictionary changes (a correction), then opened
  // again from the main window: the counts of this activation are shown,
  // not the chart painted before it.
  ShowMainWindow();
  Settle();
  setStore(4, 10, "b.dct");
  opened();
  EXPECT_EQ(Form4->Label19.Caption(), "10");
  EXPECT_EQ(ScreenPixel(w, 223, RowTop(4) + 5), clBlue);
  EXPECT_EQ(ScreenPixel(w, 89, RowTop(6) + 5), clBtnFace);
  Form4->Hide();
}

TEST(Screen, ClosingTheMainWindowEndsTheProgramAndKeepsTheDictionary) {
  ScratchFolder dir;
  std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  ModalAnswerer answer;
  answer.Press("OK");  // the count of the dictionary just loaded
  bool othersHidden = false;
  QMetaObject::Connection quitting =
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { othersHidden = Form5 && !Form5->Visible(); });
  const bool ended = RunProgram([] {
    // The correction window open, an entry added, the main window closed.
    Form1->SpeedButton13Click();
    Form1->SpeedButton17.Click();
    Settle();
    Form5->Edit1.SetText(W("заслонка"));
    Form5->Edit2.SetText(W("Перегородка в печи"));
    Form5->SpeedButton4.Click();
  }, 15000);
  QObject::disconnect(quitting);
  EXPECT_TRUE(ended) << "the program went on after its main window closed";
  EXPECT_TRUE(othersHidden);
  std::string entry;
  for (char ch : W("заслонка Перегородка в печи")) entry.push_back(static_cast<char>(EncodeChar(ch)));
  entry.push_back('\0');
  EXPECT_NE(dir.Read("data/slovar.dct").find(entry), std::string::npos);
}

}  // namespace

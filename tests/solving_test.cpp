// Selecting words, typing answers from the keyboard, the check with score and
// reward, and the solution view.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <map>
#include <set>

#include "shared/charcode.h"
#include "files/crosswordfile.h"
#include "face/drawing.h"
#include "face/selection.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

class SolvingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->Grid1.SetFocus();
    Score = 0;
    PictureNo = 0;
    MakeSmallCrossword();
  }
  // The pixel in the middle of a cell, away from its letter, as the screen
  // shows it once the event loop has run.
  TColor CellColour(int x, int y) { return ShownColour(x, y); }
  TColor ShownColour(int x, int y) {
    Settle();
    return ScreenPixel(Form1->Paint.Widget(), InCell(x), InCell(y));
  }
  void CopyPictures() {
    QDir().mkpath(QString::fromStdString(dir.Path() + "/pic"));
    for (int i = 1; i <= 17; ++i) {
      std::string name = "pic/s" + std::to_string(i) + ".jpg";
      QFile::copy(QString::fromStdString(SourceDir() + "/assets/" + name), QString::fromStdString(dir.Path() + "/" + name));
    }
  }
  // Which of the reward pictures s1 to s17 Image2 holds: the one nearest to
  // it as Qt's own JPEG reader decodes the files (0 when none is alike).
  int ShownPicture() const {
    const QImage* shown = Form1->Image2.Picture();
    if (!shown) return 0;
    int best = 0;
    double bestDiff = 8;  // mean difference per channel allowed between decoders
    for (int i = 1; i <= 17; ++i) {
      const QImage file = QImage(QString::fromStdString(dir.Path() + "/pic/s" + std::to_string(i) + ".jpg"))
                              .convertToFormat(QImage::Format_RGB32);
      if (file.size() != shown->size()) continue;
      const QImage mine = shown->convertToFormat(QImage::Format_RGB32);
      double diff = 0;
      for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x) {
          const QRgb a = file.pixel(x, y), b = mine.pixel(x, y);
          diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
      diff /= 3.0 * file.width() * file.height();
      if (diff < bestDiff) {
        bestDiff = diff;
        best = i;
      }
    }
    return best;
  }
  ScratchFolder dir;
};

// The Windows colour of a pixel of a picture read from the screen.
TColor ColourAt(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// The pixels of a cell's letter place (right of the number's corner, inside
// the cell's outline) that have a colour, as a string of marks row by row.
std::string InkOfCell(const QImage& img, int cx, int cy, TColor colour) {
  std::string marks;
  for (int y = 16 * cy + 1; y < 16 * cy + 16; ++y)
    for (int x = 16 * cx + 3; x < 16 * cx + 16; ++x) marks.push_back(ColourAt(img, x, y) == colour ? '#' : '.');
  return marks;
}

TEST_F(SolvingTest, KeyboardLayoutTable) {
  struct Case { const char* typed; const char* letter; } cases[] = {
      {"q", "й"}, {"Q", "й"}, {"й", "й"}, {"Й", "й"}, {"'", "э"}, {"\"", "э"}, {"[", "х"}, {"}", "ъ"},
      {";", "ж"}, {"<", "б"}, {".", "ю"}, {"m", "ь"}, {"Z", "я"}, {"Я", "я"},
  };
  for (const auto& c : cases) {
    MakeSmallCrossword();
    TypeText(QString::fromUtf8(c.typed));
    EXPECT_EQ(U(TypedWord), c.letter) << c.typed;
    EXPECT_EQ(U(WordInput[1]), c.letter) << c.typed;
    EXPECT_EQ(TypedCount, 1) << c.typed;
    // The letter's cell turns to the found colour, the cursor moves on.
    EXPECT_EQ(CellColour(0, 0), FoundWordColor) << c.typed;
    EXPECT_EQ(CellColour(1, 0), FoundWordColor) << c.typed;
    // Cells not reached yet still carry the highlight of the selection.
    EXPECT_EQ(CellColour(2, 0), WordCellColor ^ clPurple) << c.typed;
  }
  for (const char* nothing : {"1", " ", "`", "~", "ё", "Ё", "/"}) {
    MakeSmallCrossword();
    TypeText(QString::fromUtf8(nothing));
    EXPECT_EQ(TypedCount, 0) << nothing;
    EXPECT_TRUE(WordInput[1].empty()) << nothing;
    EXPECT_EQ(CellColour(0, 0), WordCellColor ^ clPurple) << nothing;
  }
}

TEST_F(SolvingTest, FullWordAndBackspace) {
  PressKey(Qt::Key_Backspace);  // at the first cell: nothing
  EXPECT_EQ(TypedCount, 0);
  TypeText(QString::fromUtf8("словоабв"));
  EXPECT_EQ(U(WordInput[1]), "слово");
  EXPECT_EQ(TypedCount, 5);
  PressKey(Qt::Key_Backspace);
  PressKey(Qt::Key_Backspace);
  PressKey(Qt::Key_Backspace);
  EXPECT_EQ(U(TypedWord), "сл");
  EXPECT_EQ(U(WordInput[1]), "сл");
  // Wiped cells look empty again: the cursor cell in the found colour, the
  // one after it back to the word colour.
  EXPECT_EQ(CellColour(2, 0), FoundWordColor);
  EXPECT_EQ(CellColour(3, 0), WordCellColor);
}

// Backspace after the last letter wipes that letter's cell and touches
// nothing beyond the word.
TEST_F(SolvingTest, BackspaceAtFullLengthStaysInTheWord) {
  TypeText(QString::fromUtf8("слово"));
  ASSERT_EQ(TypedCount, 5);
  ASSERT_EQ(ShownColour(5, 0), FieldColor);
  PressKey(Qt::Key_Backspace);
  EXPECT_EQ(TypedCount, 4);
  EXPECT_EQ(U(WordInput[1]), "слов");
  EXPECT_EQ(ShownColour(4, 0), FoundWordColor);  // the cursor on the wiped cell
  EXPECT_EQ(ShownColour(5, 0), FieldColor);      // the field beside the word
  EXPECT_EQ(ShownColour(3, 0), FoundWordColor);  // the letter before it stays
}

TEST_F(SolvingTest, SelectingKeepsOldAnswerUntilFirstLetter) {
  TypeText(QString::fromUtf8("сло"));
  Form1->Grid1.SetRow(2);  // сук
  EXPECT_EQ(CurLen, 3);
  EXPECT_EQ(CurDir, 1);
  Form1->Grid1.SetRow(0);
  EXPECT_EQ(U(WordInput[1]), "сло");
  EXPECT_EQ(TypedCount, 0);
  TypeText(QString::fromUtf8("к"));
  EXPECT_EQ(U(WordInput[1]), "к");
}

TEST_F(SolvingTest, LettersOffWhileSettingsPanelOrEdit1) {
  Form1->Panel2.Show();
  TypeText(QString::fromUtf8("с"));
  PressKey(Qt::Key_Return);
  EXPECT_EQ(TypedCount, 0);
  EXPECT_FALSE(Form1->Label2.Visible());
  PressKey(Qt::Key_Escape);  // still works and closes the panel
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_TRUE(Form1->Panel1.Visible());
  TypeText(QString::fromUtf8("с"));
  EXPECT_EQ(TypedCount, 1);
}

// Answers with three wrong words: one missing, сок of full length in place
// of сук, and ос, too short; the status line shows `clue`.
// Nothing is redrawn after the answers are set, as after F12.
void TypeThreeWrongWords(const std::string& clue) {
  Form1->Grid1.SetCells(1, 0, clue);
  ShowSelectedClue(0);
  Settle();
  RevealAllWords();
  WordInput[2].clear();
  WordInput[3] = W("сок");
  WordInput[5] = W("ос");
}

// A box on an empty cell of the field, which only a repaint of the whole
// field takes away.
void LayRepaintWitness() {
  Form1->Paint.Canvas.Brush.Color = clRed;
  CellBox(6, 1);
}

// The check marks the typed letters of wrong words, also a wrong answer of
// full length, and the marks stay while the message line is up. A status
// line longer than the message leaves part of its place to the form's own
// surface when it gives way to the message line: that part is repainted,
// and the repaint of the field keeps the marks.
TEST_F(SolvingTest, CheckWithWrongWords) {
  struct Case { const char* name; std::string clue; bool mustRepaint; } cases[] = {
      {"short clue", W(" Единица речи"), false},
      {"long clue", " " + std::string(100, W("ж")[0]), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSmallCrossword();
    TypeThreeWrongWords(c.clue);
    LayRepaintWitness();
    ModalAnswerer none;
    PressKey(Qt::Key_Return);
    const bool repainted = ShownColour(6, 1) != clRed;
    if (c.mustRepaint) {
      EXPECT_TRUE(repainted) << "the message line took the status line's place without a repaint";
    }
    EXPECT_EQ(U(Form1->Label2.Caption()), "Не угадано 3 сл.");
    EXPECT_TRUE(Form1->Label2.Visible());
    EXPECT_FALSE(Form1->Label1.Visible());
    EXPECT_EQ(ShownColour(0, 1), WrongEntryColor);  // сок: its second cell
    EXPECT_EQ(ShownColour(4, 1), WrongEntryColor);  // ос: its second cell
    EXPECT_EQ(ShownColour(1, 2), WordCellColor);    // книга, nothing typed: not marked
    // The check leaves right words alone: слово keeps the highlight over
    // what was on screen; a repaint shows its answer, typed in full.
    EXPECT_EQ(ShownColour(1, 0), (repainted ? FoundWordColor : WordCellColor) ^ clPurple);
    EXPECT_EQ(Rewarded, 0);
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(Form1->Label2.Visible());
    EXPECT_TRUE(Form1->Label1.Visible());
    Settle();
  }
}

// Whatever repaints the window while the check's message line is up, the
// field shows the check's marks again, over the typed answers and the
// highlight. A box laid on an empty cell beforehand tells that the field
// was painted anew.
TEST_F(SolvingTest, RepaintsKeepTheCheckMarks) {
  QWidget* window = Form1->Widget();
  QWidget* field = Form1->Paint.Widget();
  struct Case { const char* name; bool needsX; std::function<void()> repaint; } cases[] = {
      {"the window repainted", false, [&] { Form1->Invalidate(); }},
      {"another window over the field", true,
       [&] {
         QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
         cover.setGeometry(QRect(field->mapToGlobal(QPoint(0, 0)), QSize(120, 60)));
         cover.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 10000));
         Settle();
         cover.hide();
       }},
      {"minimised and restored", true,
       [&] {
         // The window is minimised once the window manager has taken it
         // off the screen, and restored once it is shown there again.
         window->showMinimized();
         QElapsedTimer t;
         t.start();
         while (t.elapsed() < 5000 && window->windowHandle()->isExposed()) Pump(20);
         ASSERT_FALSE(window->windowHandle()->isExposed());
         window->showNormal();
         window->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
         ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
         Form1->Grid1.SetFocus();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsX && !OnX11()) continue;  // only a window system covers or minimises a window
    MakeSmallCrossword();
    TypeThreeWrongWords(W(" Единица речи"));
    ModalAnswerer none;
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Form1->Label2.Visible());
    ASSERT_EQ(ShownColour(0, 1), WrongEntryColor);
    LayRepaintWitness();
    ASSERT_EQ(ShownColour(6, 1), clRed);
    c.repaint();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(ShownColour(6, 1), FieldColor) << "the field was not painted anew";
    EXPECT_TRUE(Form1->Label2.Visible());
    EXPECT_EQ(ShownColour(0, 1), WrongEntryColor);  // сок
    EXPECT_EQ(ShownColour(0, 2), WrongEntryColor);  // сок: its last cell, crossed by книга
    EXPECT_EQ(ShownColour(4, 1), WrongEntryColor);  // ос
    EXPECT_EQ(ShownColour(1, 2), WordCellColor);    // книга, nothing typed
    EXPECT_EQ(ShownColour(1, 0), FoundWordColor ^ clPurple);  // слово, right, selected
    PressKey(Qt::Key_Escape);
  }
}

// The marks go with the result, and with a new selection, typing or a
// change of the pattern, which the field then shows instead: a repaint
// afterwards paints сок, of full length, in the found colour again.
TEST_F(SolvingTest, CheckMarksGoWithTheResult) {
  struct Case { const char* name; std::function<void()> act; bool messageStays; } cases[] = {
      {"Enter", [] { PressKey(Qt::Key_Return); }, false},
      {"Esc", [] { PressKey(Qt::Key_Escape); }, false},
      {"F12", [] { PressKey(Qt::Key_F12); }, false},
      {"another word selected", [] { Form1->Grid1.SetRow(1); }, true},
      {"the same word selected on the field",
       [] {
         MouseMode = 1;  // a single press selects, as after the window's creation
         QTest::mouseClick(Form1->Paint.Widget(), Qt::LeftButton, {}, QPoint(8, 8));
       },
       true},
      {"a letter typed", [] { TypeText(QString::fromUtf8("с")); }, true},
      {"the pattern edited with the mouse",
       [] {
         // A pencil stroke lengthens слово by a cell: the words are found
         // anew, and the marks of the old ones must not come back.
         QWidget* field = Form1->Paint.Widget();
         QTest::mousePress(field, Qt::LeftButton, {}, QPoint(16 * 5 + 8, 8));
         QTest::mouseMove(field, QPoint(16 * 5 + 9, 9));
         QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(16 * 5 + 9, 9));
         ASSERT_EQ(WordLen[1], 6);
       },
       true},
      {"the answer deleted", [] { PressKey(Qt::Key_Delete); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSmallCrossword();
    TypeThreeWrongWords(W(" Единица речи"));
    ModalAnswerer none;
    PressKey(Qt::Key_Return);
    ASSERT_EQ(ShownColour(0, 1), WrongEntryColor);
    c.act();
    Form1->Invalidate();
    EXPECT_EQ(Form1->Label2.Visible(), c.messageStays);
    EXPECT_EQ(ShownColour(0, 1), FoundWordColor);
    PressKey(Qt::Key_Escape);
  }
}

// A crossword file from a dictionary made elsewhere may hold capitals in
// its answers; typing gives small letters, and the check takes them as the
// same letters.
TEST_F(SolvingTest, AnswersWithCapitalsAreSolvedByTyping) {
  CopyPictures();
  for (const char* sound : {"snd/e1.wav", "snd/e5.wav", "snd/e6.wav"}) dir.Write(sound, AssetBytes(sound));
  struct Word { int x, y, len, dir, number; const char* text; } words[] = {
      {1, 1, 3, 0, 1, "Дом Жилище"},
      {1, 3, 3, 0, 3, "бах Композитор"},
      {1, 5, 3, 0, 4, "ЯМА Углубление"},  // both ends of the capitals, А and Я
      {1, 1, 3, 1, 1, "ДУБ Дерево"},
      {3, 1, 3, 1, 2, "мох Растет на севере"},
  };
  std::string bytes;
  for (const Word& w : words) {
    bytes += std::string{static_cast<char>(w.x), static_cast<char>(w.y), static_cast<char>(w.len),
                         static_cast<char>(w.dir), static_cast<char>(w.number)};
    for (char ch : W(w.text)) bytes.push_back(static_cast<char>(EncodeChar(ch)));
    bytes.push_back(static_cast<char>(kEndCode));
  }
  dir.Write("data/9.vk", bytes);
  CrosswordFileName = "9.vk";
  LoadCrossword();
  ASSERT_EQ(WordCount, 5);
  ASSERT_EQ(U(WordText[1]), "Дом");
  Form1->Grid1.SetFocus();
  const char* typed[] = {"дом", "бах", "яма", "дуб", "мох"};
  for (int row = 0; row < 5; ++row) {
    Form1->Grid1.SetRow(row);
    TypeText(QString::fromUtf8(typed[row]));
    ASSERT_EQ(U(WordInput[row + 1]), typed[row]);
  }
  ModalAnswerer none;
  PressKey(Qt::Key_Return);
  EXPECT_FALSE(Form1->Label2.Visible()) << U(Form1->Label2.Caption());
  EXPECT_EQ(Rewarded, 1);
  EXPECT_TRUE(Form1->Image2.Visible());
  EXPECT_TRUE(none.Texts.empty());
  PressKey(Qt::Key_Return);
  // A wrong letter stays wrong in either case.
  WordInput[4] = W("дуп");
  Rewarded = 0;
  PressKey(Qt::Key_Return);
  EXPECT_EQ(U(Form1->Label2.Caption()), "Не угадано 1 сл.");
  PressKey(Qt::Key_Return);
}

TEST_F(SolvingTest, RewardScorePictureAndFurtherEnters) {
  CopyPictures();
  struct Case { int words; int score; int picture; int wantScore; int wantPicture; } cases[] = {
      {5, 7, 3, 7, 4},     // fewer than 10 words add nothing
      {25, 0, 0, 2, 1},    // 25 words add 2
      {60, 995, 17, 999, 1},  // at most 999; after 17 comes 1
      {9, 7, 15, 7, 16},   // 9 words add nothing yet
      {10, 0, 16, 1, 17},  // 10 add 1; the last picture, 17, is shown too
      {19, 3, 1, 4, 2},    // 19 add 1
      {20, 3, 2, 5, 3},    // 20 add 2
  };
  for (const auto& c : cases) {
    MakeSmallCrossword();
    WordCount = static_cast<Byte>(c.words);
    for (int k = 6; k <= c.words; ++k) WordText[k] = Cat("x", IntToStr(k));
    RevealAllWords();
    Score = static_cast<Word>(c.score);
    PictureNo = static_cast<Byte>(c.picture);
    CheckAnswers();
    EXPECT_EQ(Score, c.wantScore) << c.words;
    EXPECT_EQ(PictureNo, c.wantPicture) << c.words;
    EXPECT_EQ(Rewarded, 1);
    EXPECT_TRUE(Form1->Image2.Visible());
    EXPECT_EQ(ShownPicture(), c.wantPicture) << c.words;
    EXPECT_EQ(Form1->Label3.Caption(), IntToStrW(c.wantScore, 3));
    EXPECT_EQ(U(GetCurrentDir()), dir.Path());
    CheckAnswers();  // takes the picture away
    EXPECT_FALSE(Form1->Image2.Visible());
    CheckAnswers();  // nothing at all: the reward was given
    EXPECT_FALSE(Form1->Image2.Visible());
    EXPECT_FALSE(Form1->Label2.Visible());
    EXPECT_EQ(Score, c.wantScore);
  }
}

TEST_F(SolvingTest, MissingRewardPictureKeepsTheReward) {
  QDir().mkpath(QString::fromStdString(dir.Path() + "/pic"));
  RevealAllWords();
  EXPECT_THROW(CheckAnswers(), EPictureError);
  EXPECT_EQ(Rewarded, 1);
  EXPECT_EQ(PictureNo, 1);
  EXPECT_FALSE(Form1->Image2.Visible());
}

TEST_F(SolvingTest, ButtonChecksOnlyWhileSolving) {
  CopyPictures();
  HasCrossword = 0;  // a drawn pattern: no answers to judge
  Form1->SpeedButton10.Click();
  EXPECT_EQ(Rewarded, 0);
  HasCrossword = 1;
  RevealAllWords();
  Form1->SpeedButton10.Click();
  EXPECT_EQ(Rewarded, 1);
}

TEST_F(SolvingTest, SolutionViewPrice) {
  struct Case { int right; int score; int wantScore; bool opens; } cases[] = {
      {9, 5, 5, true}, {8, 5, 4, true}, {8, 0, 0, false}, {10, 0, 0, true},
  };
  for (const auto& c : cases) {
    MakeSmallCrossword();
    WordCount = 10;
    for (int k = 6; k <= 10; ++k) WordText[k] = Cat("x", IntToStr(k));
    for (int k = 1; k <= 10; ++k) WordInput[k] = k <= c.right ? WordText[k] : Str24("");
    Score = static_cast<Word>(c.score);
    ToggleSolutionView();
    EXPECT_EQ(Score, c.wantScore) << c.right;
    EXPECT_EQ(AnswersShown, c.opens ? 1 : 0) << c.right;
    EXPECT_EQ(HasCrossword, c.opens ? 0 : 1) << c.right;
    if (c.opens) {
      ToggleSolutionView();  // closing is free
      EXPECT_EQ(Score, c.wantScore);
      EXPECT_EQ(AnswersShown, 0);
      EXPECT_EQ(HasCrossword, 1);
    }
  }
}

TEST_F(SolvingTest, SolutionViewShowsEveryAnswer) {
  Score = 5;
  WordCount = 5;
  ToggleSolutionView();  // nothing typed: costs a point
  EXPECT_EQ(Score, 4);
  // Every word's cells in the word colour, each with its answer's letter in
  // maroon: every cell has one, cells of the same letter show the same one,
  // cells of different letters different ones; no other cell has any.
  Settle();
  const QImage shown = OnScreen(Form1->Paint.Widget());
  const std::vector<std::string> letters = {"слово", "у.с.с", "книга"};  // the field, '.' no cell
  std::map<std::string, std::string> inkOfLetter;
  std::set<std::string> inks;
  for (int cy = 0; cy < 3; ++cy) {
    const QString row = QString::fromUtf8(letters[cy].c_str());
    for (int cx = 0; cx < 5; ++cx) {
      SCOPED_TRACE("cell " + std::to_string(cx) + "," + std::to_string(cy));
      const std::string letter = QString(row[cx]).toStdString();
      const std::string ink = InkOfCell(shown, cx, cy, clMaroon);
      if (letter == ".") {
        EXPECT_EQ(ink.find('#'), std::string::npos);
        continue;
      }
      EXPECT_EQ(ColourAt(shown, 16 * cx + 1, 16 * cy + 1), WordCellColor);
      EXPECT_NE(ink.find('#'), std::string::npos) << "no letter";
      auto [it, first] = inkOfLetter.emplace(letter, ink);
      if (first) EXPECT_TRUE(inks.insert(ink).second) << letter << " looks like another letter";
      else EXPECT_EQ(ink, it->second) << letter << " looks unlike itself";
    }
  }
  for (int cx = 5; cx < 8; ++cx)
    for (int cy = 0; cy < 3; ++cy) EXPECT_EQ(InkOfCell(shown, cx, cy, clMaroon).find('#'), std::string::npos);
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(AnswersShown, 0);
  EXPECT_EQ(HasCrossword, 1);
}

TEST_F(SolvingTest, NotReadyMessage) {
  Form1->Grid1.SetCells(1, 0, "");
  ModalAnswerer answer;
  answer.Press("OK");
  PressKey(Qt::Key_F9, Qt::ShiftModifier);  // a modifier does not matter
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "Кроссворд не готов");
  EXPECT_EQ(AnswersShown, 0);
}

TEST_F(SolvingTest, EscWithNothingOpen) {
  Form1->Label1.Hide();
  Form1->Label2.Show();
  Form1->Image2.Show();
  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(Form1->Label1.Visible());
  EXPECT_FALSE(Form1->Label2.Visible());
  EXPECT_FALSE(Form1->Image2.Visible());
  EXPECT_EQ(HasCrossword, 1);
}

TEST_F(SolvingTest, StatusLineCutByBevelWidth) {
  std::string clue = " " + std::string(100, W("ж")[0]);
  Form1->Grid1.SetCells(1, 0, clue);
  struct Case { int width; std::size_t chars; } cases[] = {{515, 67}, {50, 6}, {3, 0}};
  for (const auto& c : cases) {
    Form1->Bevel5.SetWidth(c.width);
    ShowSelectedClue(0);
    EXPECT_EQ(Form1->Label1.Caption().size(), c.chars) << c.width;
    EXPECT_EQ(Form1->Label1.Left(), 16);
  }
  Form1->Bevel5.SetWidth(515);
}

TEST_F(SolvingTest, ListClickSelectsAndHighlights) {
  Form1->Grid1.SetRow(3);  // оси, down from (2, 0)
  EXPECT_EQ(CurX, 2);
  EXPECT_EQ(CurY, 0);
  EXPECT_EQ(CurLen, 3);
  EXPECT_EQ(CurDir, 1);
  EXPECT_EQ(U(Form1->Label1.Caption()), " Линии вращения");
  // The highlight is the exclusive-or of purple over the word's cells.
  TColor expected = WordCellColor ^ clPurple;
  EXPECT_EQ(CellColour(2, 1), expected);
  EXPECT_EQ(CellColour(1, 1), FieldColor);
}

// Without the pic folder the reward cannot be shown, but it is paid once:
// the first check raises the score and shows the folder's error, the next
// ones neither.
TEST_F(SolvingTest, RewardWithoutPictureFolderPaidOnce) {
  WordCount = 40;  // 4 points
  for (int k = 6; k <= 40; ++k) WordText[k] = Cat("x", IntToStr(k));
  for (int k = 6; k <= 40; ++k) WordInput[k] = WordText[k];
  RevealAllWords();
  Rewarded = 0;
  ModalAnswerer answer(3000);
  for (int i = 0; i < 4; ++i) answer.Press("OK");
  for (int i = 0; i < 3; ++i) {
    PressKey(Qt::Key_Return);
    Pump(20);
  }
  EXPECT_EQ(Score, 4);
  EXPECT_EQ(Form1->Label3.Caption(), "  4");
  EXPECT_EQ(Rewarded, 1);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "Invalid filename.");
  EXPECT_FALSE(Form1->Image2.Visible());
  WordCount = 5;
}

// Closing the solution view (F9 or Esc) goes back to typing the selected
// word where it stopped; a word selected in the list meanwhile starts over.
TEST_F(SolvingTest, ClosingTheSolutionViewKeepsTheTyping) {
  for (Qt::Key close : {Qt::Key_F9, Qt::Key_Escape}) {
    SCOPED_TRACE(close == Qt::Key_F9 ? "F9" : "Esc");
    MakeSmallCrossword();
    Score = 5;
    TypeText(QString::fromUtf8("сл"));
    PressKey(Qt::Key_F9);
    ASSERT_EQ(AnswersShown, 1);
    PressKey(close);
    ASSERT_EQ(AnswersShown, 0);
    EXPECT_EQ(TypedCount, 2);
    EXPECT_EQ(U(TypedWord), "сл");
    // The next letter goes on with the word.
    TypeText(QString::fromUtf8("о"));
    EXPECT_EQ(U(WordInput[1]), "сло");
    EXPECT_EQ(CellColour(3, 0), FoundWordColor);  // the cursor after it
    // Another word chosen in the list while the view is open: typing
    // starts over for that word.
    PressKey(Qt::Key_F9);
    ASSERT_EQ(AnswersShown, 1);
    Form1->Grid1.SetRow(2);  // сук, down from (0, 0)
    PressKey(close);
    EXPECT_EQ(TypedCount, 0);
    EXPECT_EQ(CurDir, 1);
    EXPECT_EQ(CurLen, 3);
    TypeText(QString::fromUtf8("с"));
    EXPECT_EQ(U(WordInput[3]), "с");
    EXPECT_EQ(U(WordInput[1]), "сло");
  }
}

}  // namespace

// Crossword files: the reader and the writer, the two dialogs, the newest
// number, the name rule, and damaged or oversized files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>

#include "construction/slots.h"
#include "shared/charcode.h"
#include "shared/datafolder.h"
#include "files/crosswordfile.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// One record: the five bytes and the coded text (cp1251), closed by the end
// code unless `closed` is false.
std::string Record(int x, int y, int len, int dir, int number, const std::string& text, bool closed = true) {
  std::string r{static_cast<char>(x), static_cast<char>(y), static_cast<char>(len), static_cast<char>(dir),
                static_cast<char>(number)};
  for (char c : text) r.push_back(static_cast<char>(EncodeChar(c)));
  if (closed) r.push_back(static_cast<char>(kEndCode));
  return r;
}

struct TestWord {
  int x, y, len, dir, number;
  const char* answer;  // UTF-8
  const char* clue;    // UTF-8, without the leading blank
};

// A small complete crossword: two across words, two down words, four
// crossing cells.
const TestWord kWords[] = {
    {1, 1, 3, 0, 1, "дом", "Жилище"},
    {1, 3, 3, 0, 3, "бах", "Композитор, 1685 год"},
    {1, 1, 3, 1, 1, "дуб", "Дерево (крепкое)"},
    {3, 1, 3, 1, 2, "мох", "Растет на севере ствола!"},
};

std::string FileOf(const TestWord* words, int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    const TestWord& w = words[i];
    bytes += Record(w.x, w.y, w.len, w.dir, w.number, W(w.answer) + " " + W(w.clue));
  }
  return bytes;
}

// Puts a crossword on screen as a build leaves it.
void ShowCrossword(const TestWord* words, int n) {
  ClearCrossword();
  WordCount = static_cast<Byte>(n);
  for (int k = 1; k <= n; ++k) {
    const TestWord& w = words[k - 1];
    WordX[k] = static_cast<Byte>(w.x);
    WordY[k] = static_cast<Byte>(w.y);
    WordLen[k] = static_cast<Byte>(w.len);
    WordDir[k] = static_cast<Byte>(w.dir);
    WordText[k] = W(w.answer);
    Form1->Grid1.SetCells(0, k - 1, IntToStrW(w.number, 3));
    Form1->Grid1.SetCells(1, k - 1, Cat(" ", W(w.clue)));
    for (int j = 0; j < w.len; ++j) {
      int cx = w.x + (w.dir == 0 ? j : 0), cy = w.y + (w.dir == 0 ? 0 : j);
      CellKind[cx][cy] = CellKind[cx][cy] == 0 ? 1 : 2;
      CellLetter[cx][cy] = WordText[k][static_cast<std::size_t>(j)];
    }
  }
  HasCrossword = 1;
}

// The whole cell field, for comparing before and after.
struct Field {
  Byte kind[kPlane][kPlane];
  char letter[kPlane][kPlane];
  static Field Now() {
    Field f;
    std::memcpy(f.kind, CellKind, sizeof f.kind);
    std::memcpy(f.letter, CellLetter, sizeof f.letter);
    return f;
  }
};

class CrosswordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Filling = 0;
    PatternModified = 0;
    ClearCrossword();
    Form1->CheckBox3.SetChecked(true);
    dir.Write("snd/e1.wav", AssetBytes("snd/e1.wav"));
    Form1->MediaPlayer1.LastOpened.clear();
    Form1->MediaPlayer1.PlayCount = 0;
    EraserOn = 1;
    Form1->SetCaption("Velkor");
    UseFieldColours();
  }
  // Loads data/<name>, pressing OK in each message box; returns their texts.
  std::vector<std::string> Load(const std::string& name) {
    ModalAnswerer answer;
    for (int i = 0; i < 3; ++i) answer.Press("OK");
    CrosswordFileName = name;
    LoadCrossword();
    return answer.Texts;
  }
  std::string Caption() const { return U(Form1->Caption()); }
  bool SoundPlayed() const {
    return Form1->MediaPlayer1.PlayCount == 1 && Form1->MediaPlayer1.LastOpened == dir.Path() + "/snd/e1.wav";
  }
  ScratchFolder dir;
};

// After any load: the word table stays within its limits and the cell field
// holds exactly the cells of the loaded words; rows past the words are empty.
void ExpectConsistent() {
  ASSERT_LE(WordCount, 255);
  if (HasCrossword == 1) {
    EXPECT_EQ(Form1->Grid1.RowCount(), std::max<int>(1, WordCount));
  }
  bool want[kPlane][kPlane] = {};
  for (int k = 1; k <= WordCount; ++k) {
    ASSERT_GE(WordLen[k], 1);
    for (int j = 0; j < WordLen[k]; ++j) {
      int x = WordX[k] + (WordDir[k] == 0 ? j : 0), y = WordY[k] + (WordDir[k] == 0 ? 0 : j);
      ASSERT_LT(x, kPlane);
      ASSERT_LT(y, kPlane);
      want[x][y] = true;
    }
    EXPECT_LE(WordDir[k], 1);
    EXPECT_EQ(Form1->Grid1.Cells(1, k - 1).substr(0, 1), " ");
  }
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) {
      ASSERT_EQ(CellKind[x][y], want[x][y] ? 1 : 0) << x << "," << y;
      if (!want[x][y]) ASSERT_EQ(CellLetter[x][y], '.');
      else ASSERT_NE(CellLetter[x][y], '.');
    }
  for (int r = WordCount; r < 256; ++r) {
    ASSERT_EQ(Form1->Grid1.Cells(0, r), "") << r;
    ASSERT_EQ(Form1->Grid1.Cells(1, r), "") << r;
  }
}

TEST_F(CrosswordFileTest, SaveThenLoadRestoresTheCrossword) {
  ShowCrossword(kWords, 4);
  const Field before = Field::Now();
  {
    ModalAnswerer answer;
    answer.FileName("rt");
    QTest::mouseClick(Form1->SpeedButton3.Widget(), Qt::LeftButton);
  }
  EXPECT_EQ(dir.Read("data/rt.vk"), FileOf(kWords, 4));
  EXPECT_EQ(U(CrosswordFileName), "rt.vk");
  EXPECT_EQ(Caption(), "Кроссворд из файла rt.vk 4 сл");
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());

  ClearCrossword();
  Form1->SetCaption("Velkor");
  PatternModified = 1;
  Form1->Grid1.SetRow(2);  // the load moves the list back to word 1
  {
    ModalAnswerer answer;
    answer.FileName("rt.vk");
    QTest::mouseClick(Form1->SpeedButton2.Widget(), Qt::LeftButton);
  }
  ASSERT_EQ(WordCount, 4);
  for (int k = 1; k <= 4; ++k) {
    const TestWord& w = kWords[k - 1];
    EXPECT_EQ(WordX[k], w.x);
    EXPECT_EQ(WordY[k], w.y);
    EXPECT_EQ(WordLen[k], w.len);
    EXPECT_EQ(WordDir[k], w.dir);
    EXPECT_EQ(U(WordText[k]), w.answer);
    EXPECT_EQ(WordInput[k], "");
    EXPECT_EQ(Form1->Grid1.Cells(0, k - 1), IntToStrW(w.number, 3));
    EXPECT_EQ(U(Form1->Grid1.Cells(1, k - 1)), std::string(" ") + w.clue);
  }
  // The same letters in the same cells; crossing cells come back as kind 1.
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) {
      EXPECT_EQ(CellLetter[x][y], before.letter[x][y]);
      EXPECT_EQ(CellKind[x][y], before.kind[x][y] == 0 ? 0 : 1);
    }
  EXPECT_EQ(CellKind[1][1], 1);
  ExpectConsistent();
  EXPECT_EQ(Form1->Grid1.RowCount(), 4);
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  EXPECT_EQ(AcrossCount, 2);
  EXPECT_EQ(HasCrossword, 1);
  EXPECT_EQ(PatternModified, 0);
  EXPECT_EQ(EraserOn, 0);
  EXPECT_EQ(Form1->SpeedButton8.Widget()->toolTip().toStdString(), "Ластик включить (F4)");
  EXPECT_EQ(CurX, 1);
  EXPECT_EQ(CurY, 1);
  EXPECT_EQ(CurLen, 3);
  EXPECT_EQ(CurDir, 0);
  EXPECT_EQ(TypedCount, 0);
  EXPECT_EQ(U(Form1->Label1.Caption()), " Жилище");
  EXPECT_TRUE(Form1->Label1.Visible());
  EXPECT_EQ(Caption(), "Кроссворд из файла rt.vk 4 сл");
  EXPECT_TRUE(SoundPlayed());
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
  // The screen shows the word cells in the word-cell colour.
  ShowMainWindow();
  Settle();
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 16 * 2 + 8, InCell(3)), WordCellColor);
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 16 * 2 + 8, 16 * 2 + 8), FieldColor);
}

TEST_F(CrosswordFileTest, ZeroByteFileIsACrosswordOfNoWords) {
  ShowCrossword(kWords, 4);
  Form1->Grid1.SetRow(3);
  dir.Write("data/0.vk", "");
  auto texts = Load("0.vk");
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(Form1->Grid1.RowCount(), 1);
  EXPECT_EQ(Form1->Grid1.Cells(1, 0), "");
  EXPECT_EQ(Form1->Label1.Caption(), "");
  EXPECT_EQ(Caption(), "Кроссворд из файла 0.vk 0 сл");
  EXPECT_EQ(HasCrossword, 1);
  EXPECT_TRUE(SoundPlayed());
  // Nothing is selected: not the first word of the crossword shown before.
  EXPECT_EQ(CurLen, 0);
  EXPECT_EQ(CurX, 0);
  EXPECT_EQ(CurY, 0);
  ExpectConsistent();
}

TEST_F(CrosswordFileTest, MissingFileLeavesAnEmptyField) {
  ShowCrossword(kWords, 4);
  auto texts = Load("nofile.vk");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Нет файла nofile.vk");
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_EQ(Caption(), "Velkor");
  EXPECT_EQ(EraserOn, 1);
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 0);
  EXPECT_EQ(U(GetCurrentDir()), dir.Data());
  ExpectConsistent();
}

TEST_F(CrosswordFileTest, ReaderRules) {
  const std::string a30(30, W("ж")[0]);
  const std::string long200(200, W("ы")[0]);
  struct Case {
    const char* what;
    std::string bytes;
    int words;
    int dir;             // of word 1
    std::string answer;  // of word 1, cp1251
    std::string clue;    // column 1 of row 0, cp1251
    std::string number;  // column 0 of row 0
    const char* told = "";  // the information box, if any
  } cases[] = {
      {"direction 2 is down", Record(2, 2, 3, 2, 7, W("кот мяу")), 1, 1, W("кот"), W(" мяу"), "  7"},
      {"number 123", Record(2, 2, 3, 0, 123, W("кот мяу")), 1, 0, W("кот"), W(" мяу"), "123"},
      {"no blank: empty answer, 128 of the text as clue", Record(2, 2, 3, 0, 12, long200), 1, 0, "",
       " " + long200.substr(0, 128), " 12"},
      {"answer of 30 cut to 24", Record(2, 2, 30, 0, 1, a30 + W(" длинный")), 1, 0, a30.substr(0, 24),
       W(" длинный"), "  1"},
      {"last record without its end code",
       Record(2, 2, 3, 0, 1, W("кот мяу")) + Record(2, 4, 3, 0, 2, W("пёс гав"), false), 1, 0, W("кот"),
       W(" мяу"), "  1", "Файл t.vk повреждён: он обрывается посреди слова; загружены слова до обрыва: 1"},
      {"file cut inside the five bytes", Record(2, 2, 3, 0, 1, W("кот мяу")) + std::string("\x02\x04\x03", 3), 1,
       0, W("кот"), W(" мяу"), "  1", "Файл t.vk повреждён: он обрывается посреди слова; загружены слова до обрыва: 1"},
      {"one byte only", std::string("\x05", 1), 0, 0, "", "", "",
       "Файл t.vk повреждён: он обрывается посреди слова; загружены слова до обрыва: 0"},
      {"a whole record", Record(2, 2, 3, 0, 1, W("кот мяу")), 1, 0, W("кот"), W(" мяу"), "  1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("data/t.vk", c.bytes);
    auto texts = Load("t.vk");
    if (*c.told) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], c.told);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    ASSERT_EQ(WordCount, c.words);
    EXPECT_EQ(HasCrossword, 1);
    EXPECT_TRUE(SoundPlayed());
    Form1->MediaPlayer1.PlayCount = 0;
    ExpectConsistent();
    if (c.words == 0) continue;
    EXPECT_EQ(WordDir[1], c.dir);
    EXPECT_EQ(WordText[1], c.answer);
    EXPECT_EQ(Form1->Grid1.Cells(1, 0), c.clue);
    EXPECT_EQ(Form1->Grid1.Cells(0, 0), c.number);
  }
}

TEST_F(CrosswordFileTest, DirectionAndNumberWrittenBack) {
  dir.Write("data/t.vk", Record(2, 2, 3, 2, 7, W("кот мяу")));
  Load("t.vk");
  ModalAnswerer answer;
  answer.FileName("back");
  SaveCrossword();
  EXPECT_EQ(dir.Read("data/back.vk"), Record(2, 2, 3, 1, 7, W("кот мяу")));
}

TEST_F(CrosswordFileTest, TextDecoding) {
  const char k = static_cast<char>(EncodeChar(W("к")[0]));
  const char o = static_cast<char>(EncodeChar(W("о")[0]));
  const char blank = static_cast<char>(EncodeChar(' '));
  // A byte that is no symbol repeats the character before, even when its
  // low seven bits are a symbol's; the repeat runs on across records; a
  // repeat before any character adds nothing.
  std::string bytes{2, 2, 3, 0, 1, static_cast<char>(kOutsideCode), k, static_cast<char>(o | 0x80), o, blank, o, 0};
  bytes += std::string{2, 4, 3, 0, 2, static_cast<char>(kOutsideCode), o, blank, k, 0};
  dir.Write("data/t.vk", bytes);
  Load("t.vk");
  ASSERT_EQ(WordCount, 2);
  EXPECT_EQ(U(WordText[1]), "кко");
  EXPECT_EQ(U(Form1->Grid1.Cells(1, 0)), " о");
  EXPECT_EQ(U(WordText[2]), "оо");
  // A character outside the alphabet is saved as the outside code and reads
  // back as a copy of the one before it.
  Form1->Grid1.SetCells(1, 0, W(" ёж<"));
  ModalAnswerer answer;
  answer.FileName("o");
  SaveCrossword();
  Load("o.vk");
  EXPECT_EQ(U(Form1->Grid1.Cells(1, 0)), "  жж");
}

// The first record of the sample crossword 1.vk as it first shipped, byte
// for byte, with its fields and text read off a hex dump by hand: the
// crosswords users have saved rely on these codes.
TEST_F(CrosswordFileTest, ShippedRecordReadsAsWritten) {
  const unsigned char record[] = {0x00, 0x02, 0x05, 0x00, 0x09, 0x12, 0x20, 0x0e, 0x0c, 0x02, 0x01, 0x39, 0x02,
                                  0x12, 0x0c, 0x02, 0x4d, 0x01, 0x13, 0x14, 0x10, 0x11, 0x0c, 0x02, 0x4d, 0x01,
                                  0x12, 0x20, 0x0e, 0x02, 0x1a, 0x0c, 0x02, 0x00};
  const std::string bytes(reinterpret_cast<const char*>(record), sizeof record);
  dir.Write("data/t.vk", bytes);
  Load("t.vk");
  ASSERT_EQ(WordCount, 1);
  EXPECT_EQ(WordX[1], 0);
  EXPECT_EQ(WordY[1], 2);
  EXPECT_EQ(WordLen[1], 5);
  EXPECT_EQ(WordDir[1], 0);
  EXPECT_EQ(Form1->Grid1.Cells(0, 0), "  9");
  EXPECT_EQ(FromCodePage1251(WordText[1]), "рюмка");
  EXPECT_EQ(FromCodePage1251(Form1->Grid1.Cells(1, 0)), " Чарка, стопка, рюмашка");
  // Saved again, the same bytes.
  ModalAnswerer answer;
  answer.FileName("again");
  SaveCrossword();
  EXPECT_EQ(dir.Read("data/again.vk"), bytes);
}

TEST_F(CrosswordFileTest, ShortAnswersKeepTheirPatternCells) {
  // Words that a stopped fill left empty: all their cells are pattern cells.
  dir.Write("data/t.vk", Record(1, 1, 5, 0, 1, "") + Record(1, 1, 4, 1, 1, W("да нет")));
  Load("t.vk");
  ASSERT_EQ(WordCount, 2);
  EXPECT_EQ(WordText[1], "");
  EXPECT_EQ(CellLetter[1][1], W("д")[0]);
  EXPECT_EQ(CellLetter[1][2], W("а")[0]);
  EXPECT_EQ(CellLetter[1][3], ':');
  EXPECT_EQ(CellLetter[5][1], ':');
  ExpectConsistent();
}

TEST_F(CrosswordFileTest, RecordsBeyondTheLimitsAreLeftOut) {
  struct Case {
    const char* what;
    std::string bad;
  } cases[] = {
      {"across past column 63", Record(60, 5, 5, 0, 9, W("кот мяу"))},
      {"down past row 63", Record(5, 62, 3, 1, 9, W("кот мяу"))},
      {"column 64", Record(64, 5, 1, 1, 9, W("кот мяу"))},
      {"row 200", Record(5, 200, 3, 0, 9, W("кот мяу"))},
      {"length 0", Record(5, 5, 0, 0, 9, W("кот мяу"))},
      {"length 255 down", Record(0, 0, 255, 1, 9, W("кот мяу"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("data/t.vk", Record(1, 1, 3, 0, 1, W("дом жилище")) + c.bad + Record(1, 1, 3, 1, 1, W("дуб дерево")));
    auto texts = Load("t.vk");
    ASSERT_EQ(WordCount, 2);
    EXPECT_EQ(U(WordText[2]), "дуб");
    EXPECT_EQ(U(Form1->Grid1.Cells(1, 1)), " дерево");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "В файле t.vk есть слова вне поля или сверх 255; пропущено слов: 1");
    ExpectConsistent();
  }
  // A word that ends in the last column and row is inside.
  dir.Write("data/t.vk", Record(61, 63, 3, 0, 1, W("дом жилище")) + Record(63, 61, 3, 1, 2, W("дуб дерево")));
  EXPECT_TRUE(Load("t.vk").empty());
  EXPECT_EQ(WordCount, 2);
  ExpectConsistent();
}

TEST_F(CrosswordFileTest, MoreThan255RecordsLoadTheFirst255) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += Record(i % 60, i / 60, 3, 0, i % 256, W("кот ") + std::to_string(i));
  dir.Write("data/t.vk", bytes);
  auto texts = Load("t.vk");
  ASSERT_EQ(WordCount, 255);
  EXPECT_EQ(Form1->Grid1.Cells(1, 254), " 254");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "В файле t.vk есть слова вне поля или сверх 255; пропущено слов: 45");
  ExpectConsistent();
}

TEST_F(CrosswordFileTest, RandomAndDamagedFilesStayInBounds) {
  std::mt19937 rng(20240611);
  ShowCrossword(kWords, 4);
  {
    ModalAnswerer answer;
    answer.FileName("good");
    SaveCrossword();
  }
  const std::string good = dir.Read("data/good.vk");
  ASSERT_FALSE(good.empty());
  std::vector<std::string> files;
  for (std::size_t cut = 0; cut < good.size(); ++cut) files.push_back(good.substr(0, cut));
  for (int i = 0; i < 40; ++i) {
    std::string f = good;
    for (int flips = 0; flips < 3; ++flips) f[rng() % f.size()] = static_cast<char>(rng());
    files.push_back(f);
  }
  for (int i = 0; i < 60; ++i) {
    std::string f(rng() % 3000, '\0');
    for (char& c : f) c = static_cast<char>(rng());
    files.push_back(f);
  }
  // Many short records of random places and lengths.
  for (int i = 0; i < 20; ++i) {
    std::string f;
    for (int r = 0; r < 400; ++r) {
      f += std::string{static_cast<char>(rng() % 80), static_cast<char>(rng() % 80), static_cast<char>(rng() % 70),
                       static_cast<char>(rng() % 3), static_cast<char>(rng())};
      f += std::string(rng() % 4, static_cast<char>(rng() % 128 + 1));
      f.push_back('\0');
    }
    files.push_back(f);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    dir.Write("data/t.vk", files[i]);
    ModalAnswerer answer(2000);
    answer.Press("OK");
    answer.Press("OK");  // skipped words and a cut are told one after the other
    CrosswordFileName = "t.vk";
    LoadCrossword();
    ExpectConsistent();
    EXPECT_EQ(HasCrossword, 1);
    if (HasFailure()) return;
  }
}

// A sound that cannot be played takes nothing from the load: it runs to its
// end (the pencil back, F3's pattern flag cleared) and then raises the
// player's error, which names the file.
TEST_F(CrosswordFileTest, MissingSoundIsToldAfterTheWholeLoad) {
  QFile::remove(QString::fromStdString(dir.Path() + "/snd/e1.wav"));
  dir.Write("data/t.vk", FileOf(kWords, 4));
  CrosswordFileName = "t.vk";
  try {
    LoadCrossword();
    ADD_FAILURE() << "no error";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(U(e.what()), "Не удаётся воспроизвести звук " + dir.Path() + "/snd/e1.wav: файла нет, или это не звук WAV");
  }
  EXPECT_EQ(WordCount, 4);
  EXPECT_EQ(HasCrossword, 1);
  EXPECT_EQ(Caption(), "Кроссворд из файла t.vk 4 сл");
  EXPECT_EQ(EraserOn, 0);
  EXPECT_EQ(Form1->SpeedButton8.Widget()->toolTip().toStdString(), "Ластик включить (F4)");
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
  // Through F3 the crossword counts as loaded: its pattern is no edited one.
  PatternModified = 1;
  EraserOn = 1;
  {
    ModalAnswerer answer;
    answer.FileName("t.vk");
    answer.Press("OK");
    Guard([] { OpenCrosswordDialog(); });
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0].rfind("Не удаётся воспроизвести звук ", 0), 0u) << answer.Texts[0];
  }
  EXPECT_EQ(PatternModified, 0);
  EXPECT_EQ(EraserOn, 0);
  // With the sound off nothing is played and nothing fails.
  Form1->CheckBox3.SetChecked(false);
  EXPECT_TRUE(Load("t.vk").empty());
  EXPECT_EQ(EraserOn, 0);
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 0);
}

TEST_F(CrosswordFileTest, SaveRefusesAModifiedPattern) {
  ShowCrossword(kWords, 4);
  PatternModified = 1;
  ModalAnswerer answer;
  answer.Press("OK");
  SaveCrossword();
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "Следует прежде перезаполнить сетку");
  EXPECT_TRUE(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).isEmpty());
}

TEST_F(CrosswordFileTest, SaveNames) {
  ShowCrossword(kWords, 4);
  struct Case {
    const char* typed;
    const char* written;
  } cases[] = {
      {"test", "test.vk"},
      {"1.VK", "1.VK.vk"},
      {"a.vkz", "a.vkz"},
      {"abcdefghijklmnop", "abcdefghijklmnop.vk"},  // 16 characters: kept whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalAnswerer answer;
    answer.FileName(c.typed);
    SaveCrossword();
    EXPECT_EQ(U(CrosswordFileName), c.written);
    EXPECT_EQ(dir.Read(std::string("data/") + c.written), FileOf(kWords, 4));
    EXPECT_EQ(Caption(), std::string("Кроссворд из файла ") + c.written + " 4 сл");
  }
}

// F2 saves only a crossword that is there to be solved. What a build or a
// refill leaves when it did not complete (answers emptied, the list without
// clues) and an empty field are refused as the solution view refuses them,
// before the dialog, and no file is written. With the solution view open
// the crossword is still complete and is saved.
TEST_F(CrosswordFileTest, SaveRefusesAnUnfinishedCrossword) {
  struct Case {
    const char* state;
    void (*make)();
    bool saves;
  } cases[] = {
      {"a build stopped during its fill",
       [] {
         ShowCrossword(kWords, 4);
         for (int k = 1; k <= 4; ++k) {
           WordText[k].clear();
           Form1->Grid1.SetCells(1, k - 1, "");
         }
         WordText[1] = W("дом");  // the fill placed one word before it stopped
         HasCrossword = 0;
         Form1->SetCaption(RU("Построение прервано"));
       },
       false},
      {"nothing built or loaded", [] { ClearCrossword(); }, false},
      {"the solution view open",
       [] {
         ShowCrossword(kWords, 4);
         AnswersShown = 1;
         HasCrossword = 0;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    QFile::remove(QString::fromStdString(dir.Data() + "/1.vk"));
    c.make();
    const std::string caption = Caption();
    ModalAnswerer answer(2000);
    if (c.saves) answer.FileName("1.vk");
    else answer.Press("OK");
    PressKey(Qt::Key_F2);
    if (c.saves) {
      EXPECT_TRUE(answer.Texts.empty()) << answer.Texts.front();
      EXPECT_EQ(dir.Read("data/1.vk"), FileOf(kWords, 4));
    } else {
      EXPECT_EQ(answer.Texts, std::vector<std::string>{"Кроссворд не готов"});
      EXPECT_EQ(answer.Answered, 1);  // the box, and no dialog after it
      EXPECT_TRUE(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).isEmpty());
      EXPECT_EQ(Caption(), caption);
    }
    AnswersShown = 0;
  }
}

// A typed name that the 16-character rule would cut is refused, with the
// limit in the message, by both dialogs: nothing is read or written under
// it. The save dialog then comes back with the refused name in its field:
// Cancel there ends the save, a shorter name saves. The open dialog does
// not come back: the crossword on screen stays. A name of 16 stays whole
// (SaveNames).
TEST_F(CrosswordFileTest, TooLongTypedNameIsRefused) {
  dir.Write("data/abcdefghijklmnop", FileOf(kWords, 2));  // what a cut name would find
  struct Case {
    void (*command)();
    const char* typed;
    const char* then;  // typed into the dialog that comes back; "" cancels it
  } cases[] = {
      {SaveCrossword, "Мой кроссворд номер один", ""},
      {SaveCrossword, "abcdefghijklmnopq", ""},
      {SaveCrossword, "abcdefghijklmn.vk", ""},
      {SaveCrossword, "Мой кроссворд номер один", "Мой.vk"},
      {OpenCrosswordDialog, "abcdefghijklmnopq", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " then " + (c.then ? c.then : "nothing"));
    QFile::remove(QString::fromStdString(dir.Data() + "/Мой.vk"));
    ShowCrossword(kWords, 4);
    Form1->SetCaption("Velkor");
    CrosswordFileName = "3.vk";
    ModalAnswerer answer;
    answer.FileName(QString::fromUtf8(c.typed));
    answer.Press("OK");
    if (c.then) answer.FileName(QString::fromUtf8(c.then));
    c.command();
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], std::string("Имя кроссворда ") + c.typed +
                                   " длиннее 16 знаков: выберите имя не длиннее 16 знаков");
    if (c.then) {
      EXPECT_EQ(answer.Names, (std::vector<std::string>{"1.vk", c.typed}));
    } else {
      EXPECT_EQ(answer.Names, std::vector<std::string>{"3.vk"});
    }
    EXPECT_EQ(dir.Read("data/abcdefghijklmnop"), FileOf(kWords, 2));
    EXPECT_EQ(WordCount, 4);
    if (c.then && *c.then) {
      EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files),
                (QStringList{"abcdefghijklmnop", QString::fromUtf8(c.then)}));
      EXPECT_EQ(dir.Read(std::string("data/") + c.then), FileOf(kWords, 4));
      EXPECT_EQ(Caption(), std::string("Кроссворд из файла ") + c.then + " 4 сл");
    } else {
      EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files),
                QStringList{"abcdefghijklmnop"});
      EXPECT_EQ(Caption(), "Velkor");
    }
  }
}

TEST_F(CrosswordFileTest, SaveProposesTheNextNumberAndCancelWritesNothing) {
  for (const char* f : {"3.vk", "12.vk", "abc.vk", "7b.vk"}) dir.Write(std::string("data/") + f, "");
  ShowCrossword(kWords, 4);
  {
    ModalAnswerer answer;
    answer.FileName("");
    SaveCrossword();
  }
  EXPECT_EQ(U(CrosswordFileName), "13.vk");
  EXPECT_FALSE(dir.Exists("data/13.vk"));
  EXPECT_EQ(Caption(), "Velkor");
  EXPECT_EQ(WordCount, 4);
  // The next save proposes the same number again.
  {
    ModalAnswerer answer;
    answer.FileName("13.vk");
    SaveCrossword();
  }
  EXPECT_EQ(dir.Read("data/13.vk"), FileOf(kWords, 4));
}

TEST_F(CrosswordFileTest, OverwriteQuestion) {
  dir.Write("data/5.vk", "old");
  ShowCrossword(kWords, 4);
  ModalAnswerer answer;
  answer.FileName("5.vk");
  answer.Press("Cancel");  // back to the dialog
  answer.FileName("5.vk");
  answer.Press("OK");
  SaveCrossword();
  ASSERT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(answer.Texts[0], "Файл 5.vk уже есть. Переписать?");
  EXPECT_EQ(answer.Names, (std::vector<std::string>{"6.vk", "5.vk"}));  // the declined name comes back
  EXPECT_EQ(dir.Read("data/5.vk"), FileOf(kWords, 4));
}

// Replacing a crossword file keeps the mode the user gave it.
TEST_F(CrosswordFileTest, OverwriteKeepsTheFileMode) {
  const mode_t savedMask = ::umask(022);
  dir.Write("data/5.vk", "old");
  const std::string path = dir.Data() + "/5.vk";
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  ShowCrossword(kWords, 4);
  ModalAnswerer answer;
  answer.FileName("5.vk");
  answer.Press("OK");
  SaveCrossword();
  ::umask(savedMask);
  EXPECT_EQ(dir.Read("data/5.vk"), FileOf(kWords, 4));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(CrosswordFileTest, FailedSaveKeepsTheOldFile) {
  dir.Write("data/5.vk", "old");
  ShowCrossword(kWords, 4);
  ModalAnswerer answer;
  answer.FileName("5.vk");
  answer.Press("OK");
  {
    FileSizeLimit limit(10);  // the new file cannot be written whole
    EXPECT_THROW(SaveCrossword(), EInOutError);
  }
  EXPECT_EQ(dir.Read("data/5.vk"), "old");
  EXPECT_TRUE(NamesEndingWith(dir.Data(), ".tmp~").empty());
}

TEST_F(CrosswordFileTest, CancelledOpenChangesNothing) {
  ShowCrossword(kWords, 4);
  CrosswordFileName = "keep.vk";
  PatternModified = 1;
  ModalAnswerer answer;
  answer.FileName("");
  OpenCrosswordDialog();
  EXPECT_EQ(U(CrosswordFileName), "keep.vk");
  EXPECT_EQ(WordCount, 4);
  EXPECT_EQ(PatternModified, 1);
}

TEST_F(CrosswordFileTest, NoLoadOrSaveDuringAFill) {
  dir.Write("data/t.vk", FileOf(kWords, 2));
  ShowCrossword(kWords, 4);
  const Field before = Field::Now();
  CrosswordFileName = "t.vk";
  Filling = 1;
  const std::string refusal = "Идёт заполнение кроссворда. Дождитесь его конца или остановите (F6).";
  std::function<void()> entries[] = {
      [] { QTest::mouseClick(Form1->SpeedButton2.Widget(), Qt::LeftButton); },
      [] { QTest::mouseClick(Form1->SpeedButton3.Widget(), Qt::LeftButton); },
      [] { LoadCrossword(); },
  };
  for (auto& entry : entries) {
    ModalAnswerer answer(1000);  // a file dialog would stay unanswered and fail
    answer.Press("OK");
    entry();
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], refusal);
  }
  Filling = 0;
  EXPECT_EQ(WordCount, 4);
  EXPECT_EQ(std::memcmp(before.kind, CellKind, sizeof CellKind), 0);
  EXPECT_EQ(std::memcmp(before.letter, CellLetter, sizeof CellLetter), 0);
  EXPECT_EQ(U(Form1->Grid1.Cells(1, 3)), std::string(" ") + kWords[3].clue);
  EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).size(), 1);
}

TEST_F(CrosswordFileTest, FindLastCrosswordNumber) {
  struct Case {
    std::vector<std::string> files;
    int last;
  } cases[] = {
      {{"3.vk", "12.vk", "abc.vk", "7b.vk"}, 12},
      {{}, 0},
      {{"7b.vk", "3.vk"}, 7},
      {{"20.VK", "4.vk"}, 20},
      // Numbers that do not fit 0..32767 are passed over, not wrapped.
      {{"40000.vk", "3.vk"}, 3},
      {{"65541.vk"}, 0},
      {{"65541.vk", "3.vk"}, 3},
      {{"4294967301.vk", "2.vk"}, 2},
      {{"32767.vk"}, 32767},
      {{"32768.vk", "9.vk"}, 9},
      {{"00012.vk"}, 12},
      {{"8.dct", "9.vkz", "4.vk"}, 4},
  };
  for (const Case& c : cases) {
    ScratchFolder fresh;
    std::string names;
    for (const auto& f : c.files) {
      fresh.Write("data/" + f, "");
      names += f + " ";
    }
    SCOPED_TRACE(names);
    FieldWidth = 999;
    FindLastCrosswordNumber();
    EXPECT_EQ(FieldWidth, c.last);
    EXPECT_EQ(U(GetCurrentDir()), fresh.Data());
  }
  // A folder of that name is no crossword file.
  ScratchFolder fresh;
  QDir().mkpath(QString::fromStdString(fresh.Data() + "/50.vk"));
  FindLastCrosswordNumber();
  EXPECT_EQ(FieldWidth, 0);
}

TEST(NameRule, NameFromDialogPath) {
  struct Case {
    const char* start;
    const char* path;
    const char* name;
  } cases[] = {
      {"/home/u/vk", "/home/u/vk/data/12.vk", "12.vk"},
      {"/home/u/vk", "/home/u/vk/data/old/3.vk", "old/3.vk"},
      {"/home/u/vk", "/home/u/vk/DATA/3.vk", "3.vk"},
      {"/home/u/vk", "/home/u/vk/data/abcdefghijklmnopqrst.vk", "abcdefghijklmnop"},
      // "/data" counts before "/DATA", and the first one counts even when it
      // begins a longer folder name.
      {"/home/u/vk", "/mnt/DATA/x/data/4.vk", "4.vk"},
      {"/home/u/vk", "/srv/database/data/3.vk", "ase/data/3.vk"},
      // Our own data folder is recognised whole, whatever the start folder's
      // path holds.
      {"/data/velkor", "/data/velkor/data/7.vk", "7.vk"},
      {"/home/u/database", "/home/u/database/data/8.vk", "8.vk"},
      // Neither: the file's own name.
      {"/home/u/vk", "/tmp/other/5.vk", "5.vk"},
      {"/home/u/vk", "/home/u/vk/data", ""},
  };
  const Str128 saved = StartDir;
  for (const Case& c : cases) {
    StartDir = c.start;
    EXPECT_EQ(NameFromDialogPath(c.path), c.name) << c.path;
  }
  // The path is taken at 255 characters at most.
  StartDir = "/home/u/vk";
  EXPECT_EQ(NameFromDialogPath("/x" + std::string(240, 'y') + "/data/abc.vk"), "abc.vk");
  EXPECT_EQ(NameFromDialogPath("/x" + std::string(245, 'y') + "/data/abc.vk"), "ab");
  StartDir = saved;
}

// The open dialog lets a typed name of a missing file through: the load
// then tells of it in the program's own words.
TEST_F(CrosswordFileTest, OpenTellsOfATypedMissingName) {
  ShowCrossword(kWords, 4);
  PatternModified = 1;
  ModalAnswerer answer;
  answer.FileName("nosuch.vk");
  answer.Press("OK");
  OpenCrosswordDialog();
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "Нет файла nosuch.vk");
  EXPECT_EQ(U(CrosswordFileName), "nosuch.vk");
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(PatternModified, 0);
}

// Crossword files live in the data folder only: F3 and F2 refuse a path
// elsewhere with a message that says so, and read or write no file, also
// where the data folder holds a file of the same name.
TEST_F(CrosswordFileTest, PathsOutsideTheDataFolderAreRefused) {
  QDir().mkpath(QString::fromStdString(dir.Path() + "/x/data"));
  dir.Write("x/1.vk", FileOf(kWords, 2));
  dir.Write("data/1.vk", FileOf(kWords, 3));
  dir.Write("data/new5.vk", "old");
  dir.Write("x/data/2.vk", FileOf(kWords, 1));
  dir.Write("data/2.vk", FileOf(kWords, 3));
  const std::string refusal = "Кроссворды хранятся только в папке " + dir.Data() + ": выберите файл в ней";
  struct Case {
    const char* path;  // under the scratch folder
    void (*command)();
  } cases[] = {
      {"/x/1.vk", OpenCrosswordDialog},
      {"/x/data/2.vk", OpenCrosswordDialog},  // another folder named data
      {"/x/new5.vk", SaveCrossword},
      {"/x/data/new5.vk", SaveCrossword},
      // Through the data folder and out again.
      {"/data/../x/1.vk", OpenCrosswordDialog},
      {"/data/../x/new5.vk", SaveCrossword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ShowCrossword(kWords, 4);
    PatternModified = 0;
    ModalAnswerer answer;
    answer.FileName(QString::fromStdString(dir.Path() + c.path));
    answer.Press("OK");
    answer.Press("OK");
    c.command();
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], refusal);
    EXPECT_EQ(WordCount, 4);
    EXPECT_EQ(HasCrossword, 1);
  }
  EXPECT_EQ(dir.Read("data/new5.vk"), "old");
  EXPECT_FALSE(dir.Exists("x/new5.vk"));
  EXPECT_FALSE(dir.Exists("x/data/new5.vk"));
  EXPECT_EQ(dir.Read("x/1.vk"), FileOf(kWords, 2));
  EXPECT_EQ(dir.Read("data/1.vk"), FileOf(kWords, 3));

  // A sub-folder of the data folder is the data folder's own.
  QDir().mkpath(QString::fromStdString(dir.Data() + "/old"));
  dir.Write("data/old/3.vk", FileOf(kWords, 2));
  ModalAnswerer answer;
  answer.FileName(QString::fromStdString(dir.Data() + "/old/3.vk"));
  OpenCrosswordDialog();
  EXPECT_TRUE(answer.Texts.empty());
  EXPECT_EQ(U(CrosswordFileName), "old/3.vk");
  EXPECT_EQ(WordCount, 2);
}

// A typed quote makes the file dialog read the name as a list of quoted
// names (a"b would give b): such a name is refused and asked for again, and
// no file is written under another name.
TEST_F(CrosswordFileTest, QuoteInTypedNameIsRefused) {
  ShowCrossword(kWords, 4);
  ModalAnswerer answer;
  answer.FileName("a\"b");
  answer.Press("OK");
  answer.FileName("");
  SaveCrossword();
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "В имени файла не может быть кавычек (\"). Выберите другое имя.");
  EXPECT_TRUE(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).isEmpty())
      << QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).join(' ').toStdString();
}

// Names that Windows-1251 cannot hold are refused by both crossword dialogs,
// which ask again; "??.vk" is never read or written in their place.
TEST_F(CrosswordFileTest, NamesOutsideTheCodePageAreRefused) {
  ShowCrossword(kWords, 4);
  const std::string other = FileOf(kWords, 2);
  dir.Write("data/??.vk", other);
  dir.Write("data/日本.vk", FileOf(kWords, 3));
  const std::string refusal =
      "В имени файла есть знак U+65E5, которого нет в кодировке Windows-1251. Выберите другое имя.";
  struct Case { const char* name; void (*command)(); } cases[] = {
      {"日本.vk", OpenCrosswordDialog},
      {"日本", SaveCrossword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswerer answer;
    answer.FileName(QString::fromUtf8(c.name));
    answer.Press("OK");
    answer.FileName("");
    c.command();
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], refusal);
    EXPECT_EQ(WordCount, 4);
  }
  EXPECT_EQ(dir.Read("data/??.vk"), other);
  EXPECT_FALSE(dir.Exists("data/??"));
  EXPECT_EQ(dir.Read("data/日本.vk"), FileOf(kWords, 3));
}

}  // namespace

// The build (F5) and refill (F7) commands with the starter dictionary: the
// outcomes, the stop protocol and the two options.
#include <gtest/gtest.h>

#include <QDir>

#include <QTimer>
#include <filesystem>
#include <set>

#include "construction/build.h"
#include "construction/fill.h"
#include "construction/generate.h"
#include "construction/slots.h"
#include "dictionary/dictfile.h"
#include "files/settingsfile.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ShowMainWindow();
    Form1->Paint.SetBounds(8, 8, 336, 336);
    FieldCols = FieldRows = 21;
    DictFileName = "slovar.dct";
    if (DictLoaded == 0) LoadDictionary();
    Form1->CheckBox3.SetChecked(true);
    Form1->MediaPlayer1.LastOpened.clear();
    MaxFillTries = 64;
    MinCells = 30;
    PatternModified = 0;
    Filling = 0;
    PatternSeed = 4242;
    UseFieldColours();
  }
  void TearDown() override { PatternSeed = 0; }
  std::string Sound() const { return U(Form1->MediaPlayer1.LastOpened); }
  bool EndsWith(const std::string& s, const std::string& tail) const {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  // Runs `action` once, in the middle of the fill (when it places its
  // second word), as a key pressed while the fill runs would.
  void DuringFill(std::function<void()> action) {
    placed_ = 0;
    Form1->ProgressBar1.OnPositionSet = [this, action](int) {
      if (Filling != 1 || fired_ || ++placed_ < 2) return;
      fired_ = true;
      action();
    };
  }
  int placed_ = 0;
  void StopWatching() { Form1->ProgressBar1.OnPositionSet = nullptr; }
  bool fired_ = false;
  ScratchFolder dir;
};

TEST_F(BuildTest, CompleteBuild) {
  WordInput[1] = W("старое");
  std::set<std::string> entries;  // the dictionary before the build
  for (int i = 1; i <= DictCount; ++i) entries.insert(DictEntries[i].str());
  ModalAnswerer none;
  PressKey(Qt::Key_F5);
  ASSERT_EQ(Filling, 0);
  ASSERT_EQ(HasCrossword, 1) << U(Form1->Caption());
  EXPECT_EQ(U(Form1->Caption()), "Новый кроссворд " + std::to_string(WordCount) + " сл");
  EXPECT_GE(WordCount, MinCells);
  EXPECT_LE(WordCount, 128);
  EXPECT_TRUE(EndsWith(Sound(), "snd/e4.wav")) << Sound();
  // Every word holds a dictionary answer of its length, its clue in the list,
  // and its letters stand in its cells; crossing words agree.
  for (int k = 1; k <= WordCount; ++k) {
    ASSERT_EQ(WordText[k].size(), WordLen[k]) << k;
    EXPECT_FALSE(Form1->Grid1.Cells(1, k - 1).empty()) << k;
    // The answer with its clue is an entry of the dictionary.
    EXPECT_EQ(entries.count(WordText[k].str() + Form1->Grid1.Cells(1, k - 1)), 1u)
        << k << ": " << U(WordText[k]) << U(Form1->Grid1.Cells(1, k - 1));
    for (int i = 0; i < WordLen[k]; ++i) {
      int x = WordDir[k] == 0 ? WordX[k] + i : WordX[k], y = WordDir[k] == 0 ? WordY[k] : WordY[k] + i;
      EXPECT_EQ(CellLetter[x][y], WordText[k][static_cast<std::size_t>(i)]) << k;
    }
    EXPECT_TRUE(WordInput[k].empty()) << "typed answers of the last puzzle are gone";
  }
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  EXPECT_EQ(Form1->Label1.Caption(), Str255(Form1->Grid1.Cells(1, 0)).str().substr(0, 67));
  EXPECT_TRUE(Form1->Label1.Visible());
  EXPECT_FALSE(Form1->ProgressBar1.Visible());
  EXPECT_EQ(DictModified, 1);  // the used entries moved to the end
  EXPECT_EQ(EraserOn, 0);
}

// The pattern a build fills, worked out for fixed seeds by
// tools/model_patterns.py ("build FIELD MINCELLS SEED"):
//   19 cells, minimum 4, seed 2662: the pattern of seed 2662 has the words
//     but fails the rule on the centre cell; seed 2663 is taken, and 16 of
//     its cells lie in no word and are removed;
//   61 cells (a maximised window), minimum 28 and 40 tries (the shipped
//     settings when the table was computed, written out so that a change
//     of the shipped defaults leaves the table alone): the pattern of the
//     centred square, filled completely.
TEST_F(BuildTest, FixedSeedsBuildTheModelsPatterns) {
  struct Case { int field, minimum, tries; std::uint32_t seed; PatternSummary pattern; bool complete; } cases[] = {
      {19, 4, 64, 2662, {22, 133, 0x73939ab810ac6fc8ull}, false},
      {61, 28, 40, 1000, {80, 436, 0x3972189ed1978c49ull}, true},
  };
  for (const auto& c : cases) {
    Form1->Paint.SetBounds(8, 8, 16 * c.field, 16 * c.field);
    MinCells = static_cast<Byte>(c.minimum);
    MaxFillTries = static_cast<Byte>(c.tries);
    PatternSeed = c.seed;
    ModalAnswerer none;
    PressKey(Qt::Key_F5);
    ASSERT_EQ(FieldCols, c.field);
    EXPECT_EQ(SummariseField(), c.pattern) << c.field << " cells, seed " << c.seed;
    if (c.complete) {
      EXPECT_EQ(HasCrossword, 1) << U(Form1->Caption());
      EXPECT_EQ(U(Form1->Caption()), "Новый кроссворд " + std::to_string(c.pattern.words) + " сл");
    }
    // Whether the fill comes through depends on the dictionary and its
    // order; what the command reports must match what it filled.
    int placed = 0;
    for (int k = 1; k <= WordCount; ++k) placed += !WordText[k].empty();
    if (HasCrossword == 1) {
      EXPECT_EQ(placed, WordCount) << c.field << " cells, seed " << c.seed;
      EXPECT_EQ(U(Form1->Caption()), "Новый кроссворд " + std::to_string(WordCount) + " сл");
    } else {
      // The fill ran out of attempts: reported as such, nothing to solve,
      // and the clues of the words it placed are gone.
      EXPECT_EQ(U(Form1->Caption()), "Построение прервано") << c.field << " cells, seed " << c.seed;
      EXPECT_EQ(HasCrossword, 0);
      EXPECT_EQ(Filling, 0);
      EXPECT_TRUE(EndsWith(Sound(), "snd/e3.wav")) << Sound();
      for (int k = 1; k <= WordCount; ++k) EXPECT_TRUE(Form1->Grid1.Cells(1, k - 1).empty()) << k;
      EXPECT_LT(placed, WordCount);
    }
  }
}

TEST_F(BuildTest, StopWithSecondPressOrF6) {
  for (int key : {Qt::Key_F5, Qt::Key_F6}) {
    fired_ = false;
    DuringFill([key] { PressKey(key); });
    ModalAnswerer none;
    PressKey(Qt::Key_F5);
    StopWatching();
    ASSERT_TRUE(fired_);
    EXPECT_EQ(U(Form1->Caption()), "Построение прервано") << key;
    EXPECT_TRUE(EndsWith(Sound(), "snd/e3.wav")) << key;
    EXPECT_EQ(HasCrossword, 0);
    EXPECT_EQ(Filling, 0);
    for (int k = 1; k <= WordCount; ++k) EXPECT_TRUE(Form1->Grid1.Cells(1, k - 1).empty()) << k;
    // What the stopped build left is no crossword to save: F2 says so and
    // writes no file.
    const QStringList files = QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files);
    ModalAnswerer answer;
    answer.Press("OK");
    answer.FileName("stopped.vk");  // would be answered if a dialog came up
    PressKey(Qt::Key_F2);
    EXPECT_EQ(answer.Texts, std::vector<std::string>{"Кроссворд не готов"}) << key;
    EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files), files) << key;
    EXPECT_EQ(U(Form1->Caption()), "Построение прервано") << key;
  }
}

TEST_F(BuildTest, PressDuringFillOfChangedPatternAsksFirst) {
  struct Case { const char* answer; bool stops; } cases[] = {{"OK", false}, {"Cancel", true}};
  for (const auto& c : cases) {
    fired_ = false;
    ModalAnswerer answer;
    answer.Press(c.answer);
    DuringFill([] {
      PatternModified = 1;
      PressKey(Qt::Key_F5);
    });
    PressKey(Qt::Key_F5);
    StopWatching();
    ASSERT_EQ(answer.Texts.size(), 1u) << c.answer;
    EXPECT_EQ(answer.Texts[0], "Следовало бы завершить работу с данной сеткой");
    EXPECT_EQ(HasCrossword, c.stops ? 0 : 1) << c.answer;
    EXPECT_EQ(U(Form1->Caption()).rfind(c.stops ? "Построение прервано" : "Новый кроссворд", 0), 0u) << U(Form1->Caption());
    PatternModified = 0;
  }
}

TEST_F(BuildTest, ChangedPatternQuestionOkEndsCommand) {
  PatternModified = 1;
  Form1->SetCaption("before");
  ModalAnswerer answer;
  answer.Press("OK");
  BuildNewCrossword();
  EXPECT_EQ(Form1->Caption(), "before");
  EXPECT_EQ(PatternModified, 1);
}

// No cell of the field shows a pattern: the screen shows the field colour
// and grid lines only, and the list holds no row of words.
void ExpectCleanFieldAndList() {
  Settle();
  const QImage shown = OnScreen(Form1->Paint.Widget());
  int patternPixels = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixelColor(x, y) == QColor(Qt::white)) ++patternPixels;  // WordCellColor
  EXPECT_EQ(patternPixels, 0);
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) ASSERT_EQ(CellKind[x][y], 0) << x << "," << y;
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(Form1->Grid1.RowCount(), 1);
  EXPECT_TRUE(Form1->Grid1.Cells(0, 0).empty());
  EXPECT_TRUE(Form1->Grid1.Cells(1, 0).empty());
}

// The largest word counts among the patterns of `count` seeds from `first`
// that hold at most 128 words: of those that keep the rule on the centre
// cell (a pattern through the centre has two words more than a multiple of
// four, one without it a multiple of four), and of all of them.
struct Largest {
  int keepingTheRule = 0, any = 0;
};
Largest LargestPatterns(std::uint32_t first, int count) {
  Largest largest;
  for (int i = 0; i < count; ++i) {
    PatternSeed = first + static_cast<std::uint32_t>(i);
    GeneratePattern();
    const int words = WordCount;
    if (words > 128) continue;
    const bool centre = CellKind[FieldCols / 2][FieldRows / 2] != 0;
    if (centre ? (words - 2) % 4 == 0 : words % 4 == 0)
      largest.keepingTheRule = std::max(largest.keepingTheRule, words);
    largest.any = std::max(largest.any, words);
  }
  return largest;
}
int LargestTakenButForTheMinimum(std::uint32_t first, int count) { return LargestPatterns(first, count).keepingTheRule; }

TEST_F(BuildTest, ImpossibleMinimumSaysWhyAndLeavesACleanField) {
  // 100 is within the up-down's range, but no pattern of the opening field
  // has that many words; 200 (typed) is above what any pattern may have.
  // 128 is the most a pattern may have, so it is tried for, not refused.
  struct Case { int minimum; const char* says; } cases[] = {
      {100, "Сетка не построена: на поле 21 на 21 ни одна из 20000 сеток не набрала 100 слов (самая большая: "},
      {128, "Сетка не построена: на поле 21 на 21 ни одна из 20000 сеток не набрала 128 слов (самая большая: "},
      {200, "Сетка не построена: в сетке не бывает больше 128 слов, а минимум слов сетки на панели настроек 200. "
            "Уменьшите минимум."}};
  for (const auto& c : cases) {
    MinCells = static_cast<Byte>(c.minimum);
    const std::uint32_t firstSeed = PatternSeed;
    ModalAnswerer answer;
    answer.Press("OK");
    PressKey(Qt::Key_F5);
    ASSERT_EQ(answer.Texts.size(), 1u) << c.minimum;
    EXPECT_EQ(answer.Texts[0].rfind(c.says, 0), 0u) << answer.Texts[0];

    EXPECT_EQ(U(Form1->Caption()), "Построение прервано");
    EXPECT_TRUE(EndsWith(Sound(), "snd/e3.wav"));
    EXPECT_TRUE(Form1->Grid1.Visible());
    EXPECT_EQ(Filling, 0);
    EXPECT_EQ(HasCrossword, 0);
    ExpectCleanFieldAndList();
    if (c.minimum <= 128) {
      // The figure is the largest pattern of the 20000 tried that the rule
      // on the centre cell and the bound of 128 words would take.
      const std::uint32_t after = PatternSeed;
      EXPECT_EQ(after - firstSeed, 20000u);
      const std::string figure =
          "(самая большая: " + std::to_string(LargestTakenButForTheMinimum(firstSeed, 20000)) + ")";
      EXPECT_NE(answer.Texts[0].find(figure), std::string::npos) << answer.Texts[0] << " / " << figure;
      ClearCrossword();
      PatternSeed = after;
    }
  }
}

// The figure counts only the patterns that the rule on the centre cell
// would take. On the fields the window lays out (an odd number of cells)
// the centre cell is the patterns' centre of symmetry and nearly every
// pattern keeps the rule; on a field of an even number of cells it is not,
// and many larger patterns break it. So the field is laid here directly,
// as the build reads it from the field's box, on seeds where the two
// figures differ.
TEST_F(BuildTest, LargestFigureCountsOnlyPatternsTheRuleTakes) {
  Form1->Paint.SetBounds(8, 8, 16 * 22, 16 * 22);
  MinCells = 100;
  PatternSeed = 1000;
  ModalAnswerer answer;
  answer.Press("OK");
  PressKey(Qt::Key_F5);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(PatternSeed, 21000u);
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_EQ(WordCount, 0);
  const Largest largest = LargestPatterns(1000, 20000);
  ASSERT_LT(largest.keepingTheRule, largest.any) << "these seeds do not tell the rule on the centre cell";
  EXPECT_EQ(answer.Texts[0],
            "Сетка не построена: на поле 22 на 22 ни одна из 20000 сеток не набрала 100 слов (самая большая: " +
                std::to_string(largest.keepingTheRule) + "). Уменьшите минимум слов сетки на панели настроек.");
  ClearCrossword();
}

// A stop (F6, or a second F5 or F7) that comes while the first command of
// the session still loads the dictionary, over a crossword being solved.
TEST_F(BuildTest, StopDuringTheFirstDictionaryLoadLeavesNothingToPayFor) {
  for (int command : {Qt::Key_F5, Qt::Key_F7})
    for (int stop : {Qt::Key_F6, Qt::Key_F5, Qt::Key_F7}) {
      ModalAnswerer none;
      PressKey(Qt::Key_F5);
      ASSERT_EQ(HasCrossword, 1) << U(Form1->Caption());
      DictLoaded = 0;
      bool duringLoad = false;
      QObject thisCase;  // the stop is not pressed after the case has ended
      QTimer::singleShot(0, &thisCase, [&] {
        duringLoad = DictLoaded == 0 && Application.Dispatching();
        PressKey(stop);
      });
      PressKey(command);
      ASSERT_TRUE(duringLoad) << command << " " << stop;
      ASSERT_EQ(DictLoaded, 1);
      EXPECT_EQ(U(Form1->Caption()), "Построение прервано") << command << " " << stop;
      EXPECT_EQ(HasCrossword, 0) << command << " " << stop;
      EXPECT_EQ(Filling, 0);
      // The check pays nothing, by the key or by the button, nor does
      // the routine itself on the emptied table.
      const Word score = Score;
      Form1->MediaPlayer1.LastOpened.clear();
      PressKey(Qt::Key_Return);
      Form1->SpeedButton10Click();
      CheckAnswers();
      EXPECT_EQ(Rewarded, 0);
      EXPECT_EQ(Score, score);
      EXPECT_FALSE(Form1->Image2.Visible());
      EXPECT_FALSE(EndsWith(Sound(), "snd/e6.wav")) << Sound();
    }
}

TEST_F(BuildTest, RefillOfAFieldClearedUnderItsTableIsRefused) {
  ModalAnswerer none;
  PressKey(Qt::Key_F5);
  ASSERT_EQ(HasCrossword, 1);
  ASSERT_GE(WordCount, 10);
  WordCount = 10;  // the table still lists words; the field holds none
  for (auto& column : CellKind)
    for (Byte& kind : column) kind = 0;
  for (auto& column : CellLetter)
    for (char& letter : column) letter = '.';
  Form1->MediaPlayer1.LastOpened.clear();
  PressKey(Qt::Key_F7);
  EXPECT_EQ(U(Form1->Caption()), "Мало ячеек");
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_EQ(Filling, 0);
  EXPECT_EQ(Sound(), "");
}

// The end sound cannot be opened: its error is shown, and the command still
// ends: Filling 0, so the next F5 builds and F2 saves.
TEST_F(BuildTest, MissingEndSoundStillEndsTheCommand) {
  std::filesystem::remove(dir.Path() + "/snd/e4.wav");
  for (int press = 1; press <= 2; ++press) {
    ModalAnswerer answer;
    answer.Press("OK");
    PressKey(Qt::Key_F5);
    ASSERT_EQ(answer.Texts.size(), 1u) << press;
    EXPECT_EQ(answer.Texts[0], "Не удаётся воспроизвести звук " + dir.Path() + "/snd/e4.wav: файла нет, или это не звук WAV.");
    EXPECT_EQ(Filling, 0) << press;
    EXPECT_EQ(HasCrossword, 1) << press;
    EXPECT_EQ(U(Form1->Caption()), "Новый кроссворд " + std::to_string(WordCount) + " сл") << press;
    EXPECT_EQ(PatternModified, 0);
    EXPECT_TRUE(Form1->Label1.Visible());
  }
}

TEST_F(BuildTest, RefillOutcomes) {
  ModalAnswerer none;
  // Three words: nothing changes.
  LayPattern({"###", "#.#", "###", "...", "###"});
  WordCount = 3;
  Form1->SetCaption("x");
  RefillCrossword();
  EXPECT_EQ(U(Form1->Caption()), "Мало ячеек");
  EXPECT_EQ(WordCount, 3);
  // Commands come one at a time from the event loop: what the first one
  // hid is painted before the next begins.
  Settle();
  // A lattice of 21 cells has words of 21 cells: refused and painted.
  MakeLatticeTemplate();
  RefillCrossword();
  EXPECT_EQ(U(Form1->Caption()), "Ячейки более 19 клеток");
  Settle();
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 16 * WordX[1] + 8, 16 * WordY[1] + 8), WrongEntryColor);
  EXPECT_EQ(HasCrossword, 0);
  // On 19 cells the lattice's words have 19 cells, the most a refill
  // takes: the fill runs and ends as a fill does.
  Form1->Paint.SetBounds(8, 8, 16 * 19, 16 * 19);
  MakeLatticeTemplate();
  ASSERT_EQ(FieldCols, 19);
  Form1->MediaPlayer1.LastOpened.clear();
  RefillCrossword();
  const std::string caption = U(Form1->Caption());
  EXPECT_TRUE(caption == "Построение прервано" || caption.rfind("Новый кроссворд", 0) == 0) << caption;
  EXPECT_TRUE(EndsWith(Sound(), "snd/e3.wav") || EndsWith(Sound(), "snd/e4.wav")) << Sound();
  EXPECT_NE(Form1->Paint.Canvas.Pixel(16 * WordX[1] + 8, 16 * WordY[1] + 8), WrongEntryColor);
  EXPECT_EQ(Filling, 0);
  // A drawn pattern that fits is filled.
  LayPattern({"#####", "#.#.#", "#####"});
  RefillCrossword();
  EXPECT_EQ(U(Form1->Caption()).rfind("Новый кроссворд", 0), 0u) << U(Form1->Caption());
  EXPECT_EQ(HasCrossword, 1);
}

TEST_F(BuildTest, Options) {
  struct Combo { const char* text; int value; } combos[] = {{"4", 4}, {"128", 128}, {"256", 0}, {"1024", 0}, {" 12x", 12}, {"abc", 0}};
  for (const auto& c : combos) {
    Form1->ComboBox2.SetText(c.text);
    EXPECT_EQ(MaxFillTries, c.value) << c.text;
  }
  struct Edit { const char* text; int value; int position; } edits[] = {{"150", 150, 100}, {"300", 44, 44}, {"2", 2, 4}};
  for (const auto& e : edits) {
    Form1->Edit1.SetText(e.text);
    EXPECT_EQ(MinCells, e.value) << e.text;
    EXPECT_EQ(Form1->UpDown1.Position(), e.position) << e.text;
  }
  Form1->Edit1.SetText("10");
  Form1->UpDown1.Step(+1);
  EXPECT_EQ(Form1->Edit1.Text(), "11");
  EXPECT_EQ(MinCells, 11);
  EXPECT_EQ(Form1->UpDown1.Position(), 11);
  Form1->Edit1.SetText("100");
  Form1->UpDown1.Step(+1);
  EXPECT_EQ(MinCells, 100);
}

// A fill that runs out of attempts: a store of one answer for each length,
// each of one letter repeated, so no two crossing words agree and no length
// serves twice. The build and the refill report it, leave nothing to solve
// and empty the clues; the letters of the words placed stay.
TEST_F(BuildTest, FillOutOfAttemptsIsReportedAsSuch) {
  std::vector<std::string> saved;
  for (int i = 1; i <= DictCount; ++i) saved.push_back(DictEntries[i].str());
  const std::string letters = W("абвгдежзийклмноп");
  DictCount = 0;
  for (std::size_t len = 3; len <= 17; ++len)
    DictEntries[++DictCount] = std::string(len, letters[len - 3]) + W(" подсказка");
  IndexDictionaryByLength();
  MaxFillTries = 8;
  MinCells = kDefaultMinCells;
  for (int key : {Qt::Key_F5, Qt::Key_F7}) {
    ModalAnswerer none;
    Form1->MediaPlayer1.LastOpened.clear();
    PressKey(key);
    EXPECT_EQ(U(Form1->Caption()), "Построение прервано") << key;
    EXPECT_EQ(HasCrossword, 0) << key;
    EXPECT_EQ(Filling, 0) << key;
    EXPECT_TRUE(EndsWith(Sound(), "snd/e3.wav")) << Sound();
    int placed = 0;
    for (int k = 1; k <= WordCount; ++k) {
      placed += !WordText[k].empty();
      EXPECT_TRUE(Form1->Grid1.Cells(1, k - 1).empty()) << key << " word " << k;
    }
    EXPECT_GT(placed, 0) << key;
    EXPECT_LT(placed, WordCount) << key;
  }
  DictCount = static_cast<Word>(saved.size());
  for (int i = 1; i <= DictCount; ++i) DictEntries[i] = saved[static_cast<std::size_t>(i - 1)];
  IndexDictionaryByLength();
}

// Every cell of a built pattern that is a crossing cell has a neighbour in
// its row and one in its column: a cell that no word covered has left the
// pattern, and its neighbours that crossed only through it are plain cells
// again, whichever side it stood on. Seeds on the three field sizes of the
// program's windows (and 39, the first field beyond the square of 37).
TEST_F(BuildTest, RemovedCellsLeaveNoCrossingWithoutItsCross) {
  struct Case { int field; std::uint32_t seed; } cases[] = {
      {21, 4242}, {21, 21000}, {21, 61000}, {37, 5000}, {37, 9000}, {39, 1000}, {61, 1000}, {61, 41000},
  };
  MaxFillTries = 1;  // the pattern is what matters here, not its fill
  MinCells = kDefaultMinCells;
  for (const auto& c : cases) {
    Form1->Paint.SetBounds(8, 8, 16 * c.field, 16 * c.field);
    PatternSeed = c.seed;
    ModalAnswerer none;
    PressKey(Qt::Key_F5);
    ASSERT_EQ(FieldCols, c.field);
    ASSERT_GE(WordCount, 4) << c.field << " cells, seed " << c.seed;
    auto filled = [](int x, int y) { return x >= 0 && y >= 0 && CellKind[x][y] != 0; };
    for (int x = 0; x < FieldCols; ++x)
      for (int y = 0; y < FieldRows; ++y) {
        if (CellKind[x][y] != 2) continue;
        EXPECT_TRUE(filled(x - 1, y) || filled(x + 1, y)) << c.field << " cells, seed " << c.seed << ": " << x << "," << y;
        EXPECT_TRUE(filled(x, y - 1) || filled(x, y + 1)) << c.field << " cells, seed " << c.seed << ": " << x << "," << y;
      }
  }
}

// The fill's scan of the entries of a word's answer length places what the
// scan over every entry of the store places: the same answers from the same
// entries, and the same store order after the rotations, build after build
// and refill after refill, the dictionary rotating as for a user.
TEST_F(BuildTest, BothScansBuildTheSameCrosswords) {
  struct Case { int field; std::uint32_t seed; } cases[] = {{21, 1000}, {21, 81000}, {37, 3000}, {61, 1000}};
  struct Outcome {
    std::string caption;
    std::vector<std::string> texts, store;
    std::vector<int> indices;
    bool operator==(const Outcome&) const = default;
  };
  auto outcome = [] {
    Outcome o;
    o.caption = U(Form1->Caption());
    for (int k = 1; k <= WordCount; ++k) {
      o.texts.push_back(WordText[k].str());
      o.indices.push_back(WordDictIndex[k]);
    }
    for (int i = 1; i <= DictCount; ++i) o.store.push_back(DictEntries[i].str());
    return o;
  };
  MinCells = kDefaultMinCells;
  MaxFillTries = kDefaultMaxFillTries;
  std::vector<std::string> start;
  for (int i = 1; i <= DictCount; ++i) start.push_back(DictEntries[i].str());
  std::vector<Outcome> runs[2];
  for (int scan = 0; scan < 2; ++scan) {
    // Both runs from the same order.
    for (int i = 1; i <= DictCount; ++i) DictEntries[i] = start[static_cast<std::size_t>(i - 1)];
    IndexDictionaryByLength();
    FillScansWholeStore = scan == 0;
    for (const auto& c : cases) {
      Form1->Paint.SetBounds(8, 8, 16 * c.field, 16 * c.field);
      PatternSeed = c.seed;
      ModalAnswerer none;
      PressKey(Qt::Key_F5);
      runs[scan].push_back(outcome());
      PressKey(Qt::Key_F7);
      runs[scan].push_back(outcome());
    }
    FillScansWholeStore = false;
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  int complete = 0;
  for (std::size_t r = 0; r < runs[0].size(); ++r) {
    EXPECT_TRUE(runs[0][r] == runs[1][r]) << "run " << r << ": " << runs[0][r].caption << " / " << runs[1][r].caption;
    complete += runs[1][r].caption.rfind("Новый кроссворд", 0) == 0;
  }
  EXPECT_GT(complete, 0);
  EXPECT_NE(runs[1].back().store, start) << "the dictionary rotated";
}

}  // namespace

#include "construction/build.h"

#include <exception>

#include "construction/fill.h"
#include "construction/generate.h"
#include "construction/slots.h"
#include "dictionary/dictfile.h"
#include "face/helpsound.h"
#include "face/drawing.h"
#include "face/adwindow.h"
#include "face/selection.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/busy.h"
#include "face/steps.h"
#include "shared/words.h"

namespace {

bool StopRequested = false;

// The rule on the centre cell: a pattern through it has two words more
// than a multiple of four.
bool ShapeAccepted() {
  if (CellKind[FieldCols / 2][FieldRows / 2] != 0) return (WordCount - 2) % 4 == 0;
  return WordCount % 4 == 0;
}

bool Accepted() { return WordCount >= MinCells && WordCount <= kMaxWords && ShapeAccepted(); }

// A press of F5 or F7 that arrives while a command loads the dictionary,
// generates a pattern or prepares its fill (its loops dispatch window
// events) stops that command instead of starting a second one on the same
// tables.
bool InsideAnotherCommand() {
  if (TablesHeldNow() != TablesHeld::ByOtherCommand) return false;
  StopRequested = true;
  return true;
}

void EmptyLettersAndAnswers() {
  Application.ProcessMessages();
  for (auto& column : CellLetter)
    for (char& c : column) c = '.';
  for (int k = 1; k <= WordCount; ++k) WordText[k].clear();
  Application.ProcessMessages();
}

// Fills the table and leaves Filling 1 only when every word was filled.
void FillAndRotate() {
  FillCrossword();
  MoveUsedWordsToEnd();
  if (FilledCount < WordCount && Filling == 1) Filling = 0;
}

void CommonEnding() {
  TForm1& f = *Form1;
  f.ProgressBar1.Hide();
  DrawCrossword();
  if (Filling == 1) {
    f.SetCaption(Cat(RU("Новый кроссворд "), IntToStr(WordCount), RU(" сл")));
    HasCrossword = 1;
  } else {
    f.SetCaption(RU("Построение прервано"));
    // What is on the field now is no crossword to solve, whatever was
    // there before the command (a loaded one, say, whose answers the
    // command has emptied).
    HasCrossword = 0;
  }
  MakeWordOneCurrent();
  // A sound that cannot be played must not leave the command half ended
  // (Filling 1 would turn the next F5 into a stop and keep F2 refusing):
  // the ending runs to its last step and the error is shown after it.
  SoundAfterCommand sound;
  sound.Play(Filling == 1 ? "e4" : "e3");
  if (Filling == 1) PatternModified = 0;
  if (Filling == 0)
    for (int r = 0; r < WordCount; ++r) f.Grid1.SetCells(1, r, "");
  Filling = 0;
  f.Grid1.SetRow(0);
  ShowSelectedClue(0);
  f.Label1.Show();
  f.Grid1.SetFocus();
  BackToPencil();
  sound.Report();
}

// The build found no pattern: it was stopped, or no pattern on this field
// meets the minimum word count. The field and the list are left empty, not
// showing the last pattern tried; the program says why a build could not
// succeed.
void EndWithoutPattern(bool impossible, int largest) {
  TForm1& f = *Form1;
  ClearCrossword();
  f.Grid1.SetRowCount(1);
  DrawEmptyField();
  f.Grid1.Show();
  Filling = 0;
  if (impossible && MinCells > kMaxWords)
    MessageDlg(Cat(RU("Сетка не построена: в сетке не бывает больше "), IntToStr(kMaxWords),
                   RU(" слов, а минимум слов сетки на панели настроек "),
                   IntToStr(MinCells), RU(". Уменьшите минимум.")),
               mtWarning, mbOK);
  else if (impossible)
    MessageDlg(Cat(RU("Сетка не построена: на поле "), IntToStr(FieldCols), RU(" на "), IntToStr(FieldRows),
                   RU(" ни одна из "), IntToStr(kMaxPatternTries), RU(" сеток не набрала "), IntToStr(MinCells),
                   RU(" слов (самая большая: "), IntToStr(largest),
                   RU("). Уменьшите минимум слов сетки на панели настроек.")),
               mtWarning, mbOK);
  CommonEnding();
}

}  // namespace

void RequestStop() {
  Filling = 0;
  StopRequested = true;
}

void BuildNewCrossword() {
  if (InsideAnotherCommand()) return;
  TForm1& f = *Form1;
  if (Filling == 0) StopRequested = false;
  if (DictLoaded == 0) LoadDictionary();
  if (PatternModified == 1 &&
      MessageDlg(RU("Следовало бы завершить работу с данной сеткой"), mtConfirmation, mbOK | mbCancel) == mrOk)
    return;
  Rewarded = 0;
  f.Image2.Hide();
  f.Label2.Hide();
  if (Filling == 1) {
    Filling = 0;
    return;
  }
  DrawEmptyField();
  AnswersShown = 0;
  for (int k = 1; k < kWordSlots; ++k) WordInput[k].clear();
  f.SetCaption(RU("Построение сетки.."));
  f.Grid1.Hide();

  // The largest pattern that the rule would take but for the minimum, for
  // the message when none reaches it.
  int tries = 0, largest = 0;
  for (;;) {
    if (StopRequested) return EndWithoutPattern(false, largest);
    if (MinCells > kMaxWords || ++tries > kMaxPatternTries) return EndWithoutPattern(true, largest);
    GeneratePattern();
    if (Accepted()) break;
    if (WordCount <= kMaxWords && WordCount > largest && ShapeAccepted()) largest = WordCount;
  }

  f.SetCaption(RU("Новая сетка. Заполнение.."));
  f.Label1.Hide();
  f.ProgressBar1.Show();
  f.Grid1.Show();
  // Cells that no word covers leave the pattern.
  for (int y = 0; y <= FieldRows; ++y)
    for (int x = 0; x <= FieldCols; ++x) {
      if (CellKind[x][y] == 0) continue;
      bool covered = false;
      for (int k = 1; k <= WordCount && !covered; ++k)
        for (int c = 0; c < WordLen[k] && !covered; ++c)
          covered = CellOfWord(k, c).x == x && CellOfWord(k, c).y == y;
      if (covered) continue;
      CellKind[x][y] = 0;
      if (x > 0 && CellKind[x - 1][y] == 2) CellKind[x - 1][y] = 1;
      if (CellKind[x + 1][y] == 2) CellKind[x + 1][y] = 1;
      if (y > 0 && CellKind[x][y - 1] == 2) CellKind[x][y - 1] = 1;
      if (CellKind[x][y + 1] == 2) CellKind[x][y + 1] = 1;
    }
  EmptyLettersAndAnswers();
  ClassifyCells();
  FindWords();
  if (WordCount > kMaxWords) return;
  DrawCrossword();
  // A close of the window or F6 during the generation ends the command
  // before its fill.
  if (StopRequested) Filling = 0;
  else if (WordCount >= 4) FillAndRotate();
  CommonEnding();
}

void RefillCrossword() {
  if (InsideAnotherCommand()) return;
  TForm1& f = *Form1;
  if (Filling == 0) StopRequested = false;
  if (DictLoaded == 0) LoadDictionary();
  Rewarded = 0;
  f.Image2.Hide();
  f.Label2.Hide();
  if (Filling == 1) {
    Filling = 0;
    return;
  }
  if (WordCount < 4) {
    f.SetCaption(RU("Мало ячеек"));
    return;
  }
  AnswersShown = 0;
  for (int k = 1; k <= WordCount; ++k) WordInput[k].clear();
  f.SetCaption(RU("Заполнение.."));
  ClassifyCells();
  FindWords();
  // The table listed words, but the field no longer holds them (its cells
  // were cleared under it): nothing to fill, refused as too few cells.
  if (WordCount == 0) {
    HasCrossword = 0;
    f.SetCaption(RU("Мало ячеек"));
    return;
  }
  if (WordCount > 250) return;
  f.SetCaption(Cat(RU("Сетка "), IntToStr(WordCount), RU(" слов")));
  DrawCrossword();
  bool tooLong = false;
  for (int k = 1; k <= WordCount; ++k)
    if (WordLen[k] > kLongestWord) {
      PaintWordCells(static_cast<Byte>(k), WrongEntryColor);
      tooLong = true;
    }
  if (tooLong) {
    f.SetCaption(Cat(RU("Ячейки более "), IntToStr(kLongestWord), RU(" клеток")));
    return;
  }
  f.Label1.Hide();
  f.ProgressBar1.Show();
  Application.ProcessMessages();
  EmptyLettersAndAnswers();
  if (StopRequested) Filling = 0;
  else FillAndRotate();
  // The advertisement goes away also when the ending's sound fails.
  try {
    CommonEnding();
  } catch (...) {
    if (Form3) Form3->Hide();
    throw;
  }
  if (Form3) Form3->Hide();
}

void TakeFillTriesFromList() { MaxFillTries = static_cast<Byte>(TextToNumber(Form1->ComboBox2.Text()) % 256); }

void TakeMinCellsFromEdit() {
  MinCells = static_cast<Byte>(TextToNumber(Form1->Edit1.Text()) % 256);
  Form1->UpDown1.SetPosition(MinCells);
}

bool StepMinCells(int delta) {
  int position = std::clamp(Form1->UpDown1.Position() + delta, Form1->UpDown1.Min(), Form1->UpDown1.Max());
  MinCells = static_cast<Byte>(position);
  Form1->Edit1.SetText(IntToStr(position));
  return true;
}

// Solving on screen: the selected word, typing its answer, checking all
// answers with the score and the reward pictures, and the solution view.
#include "mainwindow/solving.h"

#include "face/helpsound.h"
#include "face/answers.h"
#include "face/drawing.h"
#include "face/selection.h"
#include "face/steps.h"
#include "mainwindow/otherforms.h"
#include "mainwindow/reklama.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/words.h"
#include "platform/eventloop.h"

namespace {

// The Russian letter that a character stands for, in lower case, by its key
// on the standard Russian layout; 0 when it types nothing.
char LetterOfKey(unsigned char c) {
  // Keys of the US layout, unshifted and shifted, in the order of the
  // Russian letters they carry.
  static const char kUs[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.";
  static const char kUsShifted[] = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>";
  const std::string& kRussian = RU("йцукенгшщзхъфывапролджэячсмитьбю");
  if (c >= 192 && c <= 223) return static_cast<char>(c + 32);
  if (c >= 224) return static_cast<char>(c);
  for (int i = 0; kUs[i]; ++i)
    if (c == static_cast<unsigned char>(kUs[i]) || c == static_cast<unsigned char>(kUsShifted[i]))
      return kRussian[i];
  return 0;
}

// Cell i of the selected word.
void SelectedCell(int i, int& x, int& y) {
  x = CurX + (CurDir == 0 ? i : 0);
  y = CurY + (CurDir == 0 ? 0 : i);
}

void ShowScore() { Form1->Label3.SetCaption(IntToStrW(Score, 3)); }

// The list's row when the solution view opened. Closing the view goes back
// to typing the same word where it stopped; only when the list moved to
// another word meanwhile (the list click leaves the typing state alone
// while the view is open) does the typing start over for that word.
int g_rowAtOpening = -1;

// Puts the typing state in step with the word of the list's current row.
void ResetTyping() {
  WrongMarksShown = 0;
  StartTypingWord(Form1->Grid1.Row() + 1);
}

// Back to solving: the typed letters and the typing position of the selected
// word stay as they were when the view opened.
void CloseSolutionView() {
  AnswersShown = 0;
  HasCrossword = 1;
  if (Form1->Grid1.Row() != g_rowAtOpening) ResetTyping();
  RepaintAll();
}

void Backspace() {
  if (TypedCount == 0) return;
  WrongMarksShown = 0;
  TCanvas& c = Form1->Paint.Canvas;
  int x, y;
  c.Brush.Color = WordCellColor;
  if (TypedCount < CurLen) {
    SelectedCell(TypedCount, x, y);
    CellBox(x, y);
  }
  --TypedCount;
  c.Brush.Color = FoundWordColor;
  SelectedCell(TypedCount, x, y);
  CellBox(x, y);
  if (!TypedWord.empty()) TypedWord.truncate(TypedWord.size() - 1);
  WordInput[Form1->Grid1.Row() + 1] = TypedWord;
}

void TypeLetter(char letter) {
  if (TypedCount == CurLen) return;
  WrongMarksShown = 0;
  ++TypedCount;
  TypedWord.push_back(letter);
  WordInput[Form1->Grid1.Row() + 1] = TypedWord;
  TCanvas& c = Form1->Paint.Canvas;
  c.Brush.Color = FoundWordColor;
  int x, y;
  if (TypedCount == 1) {
    SelectedCell(0, x, y);
    CellBox(x, y);
  }
  SelectedCell(TypedCount - 1, x, y);
  CellLetterAt(x, y, letter);
  if (TypedCount < CurLen) {
    SelectedCell(TypedCount, x, y);
    CellBox(x, y);
  }
}

}  // namespace

void TForm1::Grid1Click() {
  int r = Grid1.Row();
  ShowSelectedClue(r);
  if (AnswersShown != 1 && HasCrossword != 0) {
    ResetTyping();
    ShowAdvertForWord(r);
    RefreshAnswers();
  }
}

void TForm1::FormKeyPress(char& key) {
  const unsigned char c = static_cast<unsigned char>(key);
  if (c == 27) {
    if (Form3 && Form3->Visible()) Form3->Hide();
    if (Panel2.Visible()) SpeedButton12Click();
    if (AnswersShown == 1) CloseSolutionView();
    Image2.Hide();
    Label2.Hide();
    Label1.Show();
    return;
  }
  if (Edit1.Focused() || Panel2.Visible() || HasCrossword == 0) return;
  if (c == 13) {
    CheckAnswers();
    return;
  }
  if (c == 8) {
    Backspace();
    return;
  }
  char letter = LetterOfKey(c);
  if (letter) TypeLetter(letter);
}

void CheckAnswers() {
  TForm1& f = *Form1;
  if (f.Image2.Visible()) {
    f.Image2.Hide();
    return;
  }
  if (f.Label2.Visible()) {
    f.Label2.Hide();
    f.Label1.Show();
    return;
  }
  const int wrong = MarkWrongAnswers();
  if (wrong > 0) {
    f.Label2.SetCaption(Cat(RU("Не угадано "), IntToStr(wrong), RU(" сл.")));
    // Showing the message line repaints the form where the status line
    // was; that repaint, and any later one while the line is up, paints
    // the marks again.
    WrongMarksShown = 1;
    f.Label1.Hide();
    f.Label2.Show();
    PlaySoundEffect("e5");
    // The window does not react for a moment after a failed check; the
    // marks and the message are on screen meanwhile.
    PauseWithoutEvents(1000);
    return;
  }
  if (Rewarded == 1) return;
  // A table without answers (an interrupted build empties them) matches
  // empty typing everywhere: nothing was solved, nothing is paid.
  bool answered = WordCount > 0;
  for (int k = 1; k <= WordCount && answered; ++k) answered = !WordText[k].empty();
  if (!answered) return;
  Score = static_cast<Word>(std::min(kMaxScore, Score + WordCount / 10));
  ShowScore();
  // The reward counts as paid once the score has risen, before the picture
  // folder is entered: without that folder each further check would pay
  // again.
  Rewarded = 1;
  Str255 pic = Cat(StartDir, "/pic");
  pic.truncate(132);
  ChDir(pic);
  PictureNo = static_cast<Byte>(PictureNo + 1 > 17 ? 1 : PictureNo + 1);
  f.Image2.LoadFromFile(Cat("s", IntToStr(PictureNo), ".jpg"));
  f.Image2.Show();
  PlaySoundEffect("e6");
  ChDir(StartDir);
}

void TForm1::SpeedButton10Click() {
  // The button checks only while a crossword is being solved (or takes a
  // shown result away): on a field without answers a check would find no
  // wrong word and hand out the reward for nothing.
  if (HasCrossword == 1 || Image2.Visible() || Label2.Visible()) CheckAnswers();
}

void ToggleSolutionView() {
  TForm1& f = *Form1;
  if (RefusedWithoutCrossword()) return;
  if (AnswersShown != 0) {
    AnswersShown = 0;
  } else {
    int right = 0;
    for (int k = 1; k <= WordCount; ++k)
      if (AnswerRight(k)) ++right;
    if (right * 10 < WordCount * 9) {
      if (Score == 0) return;
      --Score;
      ShowScore();
    }
    AnswersShown = 1;
  }
  if (AnswersShown == 1) {
    HasCrossword = 0;
    g_rowAtOpening = f.Grid1.Row();
    DrawSolutionLetters();
  } else {
    CloseSolutionView();
  }
}

void TForm1::SpeedButton6Click() { ToggleSolutionView(); }

void RevealAllWords() {
  for (int k = 1; k <= WordCount; ++k) WordInput[k] = WordText[k];
  Form1->Label2.Hide();
}

#include "face/checkmarks.h"

#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/charcode.h"
#include "shared/um.h"

// Typing gives small letters only; an answer from a dictionary made
// elsewhere may hold capitals, and must still be solvable.
bool AnswerRight(int k) {
  const Str24& typed = WordInput[k];
  const Str24& answer = WordText[k];
  if (typed.size() != answer.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (SmallLetter(typed[i]) != SmallLetter(answer[i])) return false;
  return true;
}

int MarkWrongAnswers() {
  int wrong = 0;
  TCanvas& c = Form1->Paint.Canvas;
  for (int k = 1; k <= WordCount; ++k) {
    if (AnswerRight(k)) continue;
    ++wrong;
    c.Brush.Color = WrongEntryColor;
    for (std::size_t j = 1; j <= WordInput[k].size(); ++j) {
      int x = WordX[k] + (WordDir[k] == 0 ? static_cast<int>(j) - 1 : 0);
      int y = WordY[k] + (WordDir[k] == 0 ? 0 : static_cast<int>(j) - 1);
      CellBox(x, y);
      CellLetterAt(x, y, WordInput[k][j - 1]);
    }
  }
  return wrong;
}

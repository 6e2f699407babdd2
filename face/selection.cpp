/*
 * Shows a clue on the status line, and starts typing over in a word.
 */
#include "face/selection.h"

#include "face/vk1u1_4.h"
#include "shared/um.h"

void ShowSelectedClue(int row) {
  Str255 text = Form1->Grid1.Cells(1, row);
  Form1->Label1.SetLeft(16);
  Form1->Label1.SetFontColor(clNavy);
  // The number of characters kept scales with the status bevel at 65 per 500 pixels, so a
  // 400-pixel bevel keeps 52; a result of zero or less clears the clue.
  long long n = RoundHalfEven(Form1->Bevel5.Width() * 65.0 / 500.0);
  if (n <= 0) text.clear();
  else text.truncate(static_cast<std::size_t>(n));
  Form1->Label1.SetCaption(text);
}

void StartTypingWord(int k) {
  TypedCount = 0;
  TypedWord.clear();
  CurLen = WordLen[k];
  CurDir = WordDir[k];
}

void MakeWordOneCurrent() {
  CurX = static_cast<std::int8_t>(WordX[1]);
  CurY = static_cast<std::int8_t>(WordY[1]);
  StartTypingWord(1);
}

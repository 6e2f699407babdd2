#include "face/answers.h"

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

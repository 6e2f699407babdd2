// The typed answers against the crossword's: which are right, and the
// check's marks on the field (a repaint paints them again while the check's
// result is up).
#pragma once

// Whether the typed answer of word k is right: its letters, capital and
// small alike.
bool AnswerRight(int k);
// The check's marks: the typed letters of every word not right, each cell
// on WrongEntryColor. Returns the number of those words.
int MarkWrongAnswers();

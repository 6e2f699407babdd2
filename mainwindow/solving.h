// Selecting a word, typing answers, the check with score and rewards, the
// solution view.
#pragma once

void ShowSelectedClue(int row);
// Word 1 becomes the selected word, with nothing typed into it yet: what a
// loaded crossword and the end of a build or refill begin with.
void MakeWordOneCurrent();
void CheckAnswers();
// Whether the typed answer of word k is right: its letters, capital and
// small alike.
bool AnswerRight(int k);
// The check's marks: the typed letters of every word not right, each cell
// on WrongEntryColor. Returns the number of those words.
int MarkWrongAnswers();
void ToggleSolutionView();
void RevealAllWords();

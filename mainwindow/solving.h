// Selecting a word, typing answers, the check with score and rewards, the
// solution view.
#pragma once

void ShowSelectedClue(int row);
// Word 1 becomes the selected word, with nothing typed into it yet: what a
// loaded crossword and the end of a build or refill begin with.
void MakeWordOneCurrent();
void CheckAnswers();
void ToggleSolutionView();
void RevealAllWords();

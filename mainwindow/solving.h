// Selecting a word, typing answers, the check with score and rewards, the
// solution view.
#pragma once

void ShowSelectedClue(int row);
void CheckAnswers();
void ToggleSolutionView();
void RevealAllWords();

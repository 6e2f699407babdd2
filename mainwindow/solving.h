// Selecting a word, typing answers, the check with score and rewards, the
// solution view.
#pragma once

void CheckAnswers();
void ToggleSolutionView();
void RevealAllWords();

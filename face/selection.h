// The selected word: its clue on the status line, and word 1 made current.
// The main window's list click, a build's end and a loaded crossword select
// through these.
#pragma once

void ShowSelectedClue(int row);
// Typing starts over in word k: nothing typed yet, its length and
// direction the ones the typed letters follow.
void StartTypingWord(int k);
// Word 1 becomes the selected word, with nothing typed into it yet: what a
// loaded crossword and the end of a build or refill begin with.
void MakeWordOneCurrent();

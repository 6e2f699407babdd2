// The typed answers against the crossword's.
#pragma once

// Whether the typed answer of word k is right: its letters, capital and
// small alike.
bool AnswerRight(int k);

// What the word table's rows (um.h) say about the field, in one place each.
#pragma once
#include "shared/um.h"

// Cell i (from 0) of word k: along its row for an across word (WordDir 0),
// down its column for a down word.
struct WordCell {
  int x, y;
};
inline WordCell CellOfWord(int k, int i) {
  return WordDir[k] == 0 ? WordCell{WordX[k] + i, WordY[k]} : WordCell{WordX[k], WordY[k] + i};
}

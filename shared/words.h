// What the word table's rows (um.h) say about the field, in one place each.
#pragma once
#include <string>

#include "shared/um.h"

// Cell i (from 0) of word k: along its row for an across word (WordDir 0),
// down its column for a down word.
struct WordCell {
  int x, y;
};
inline WordCell CellOfWord(int k, int i) {
  return WordDir[k] == 0 ? WordCell{WordX[k] + i, WordY[k]} : WordCell{WordX[k], WordY[k] + i};
}

// What a word's first cell shows of its clue number, which the word list
// holds right-aligned in three characters ("  7", " 12", "123"): the last
// two, for a cell has room for two digits; a shorter text whole.
inline std::string NumberInCell(const std::string& number) {
  return number.size() >= 3 ? number.substr(1, 2) : number;
}

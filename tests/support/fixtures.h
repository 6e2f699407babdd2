// Small crosswords for tests.
#pragma once
#include <string>
#include <vector>

// Lays a pattern on a field of `size` cells ('#' a cell, anything else
// empty; row 0 first), runs ClassifyCells and FindWords.
void LayPattern(const std::vector<std::string>& rows, int size = 21);

// A complete five-word crossword ready for solving, in the top-left corner:
//   слово       across 1 (row 0)   down 1 сук, 2 оси, 3 оса
//   у.с.с
//   книга       across 4 (row 2)
// Words in table order: 1 слово, 2 книга, 3 сук, 4 оси, 5 оса. HasCrossword
// is 1, the list stands on row 0 and the field is drawn.
void MakeSmallCrossword();

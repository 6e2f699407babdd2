// Small crosswords for tests.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// A pixel of column or row `cell` of the field that the cell's lines and
// its letter leave in its colour: where the tests read a cell's colour.
inline int InCell(int cell) { return 16 * cell + 14; }

// The field's colours that the tests read pixels against: the field grey,
// word cells white, found words pale green, fitting words pale yellow,
// wrong entries pale red. Written out here rather than taken from the
// shipped defaults, so that a change of those leaves what the tests expect
// alone.
void UseFieldColours();

// Empties the whole field and draws a pattern on a field of `size` cells,
// row 0 first: '#' a pattern cell, '.' no cell, any other character a
// pattern cell that holds this character as its letter (':' a pencil
// mark, a letter). Nothing is analysed.
void DrawPattern(const std::vector<std::string>& rows, int size = 21);

// The pattern of DrawPattern on the visible field, with the cells
// classified and the words found (ClassifyCells, FindWords), no fill
// running.
void LayPattern(const std::vector<std::string>& rows, int size = 21);

// A complete five-word crossword ready for solving, in the top-left corner:
//   слово       across 1 (row 0)   down 1 сук, 2 оси, 3 оса
//   у.с.с
//   книга       across 4 (row 2)
// Words in table order: 1 слово, 2 книга, 3 сук, 4 оси, 5 оса. HasCrossword
// is 1, the list stands on row 0 and the field is drawn.
void MakeSmallCrossword();

// What a pattern on the visible field is, to compare with the fixed-seed
// tables that tools/model_patterns.py computes: its word count, its number
// of cells, and the 64-bit FNV-1a hash of its rows ('#' a cell, '.' none,
// rows joined by newlines).
struct PatternSummary {
  int words = 0, cells = 0;
  unsigned long long hash = 0;
  bool operator==(const PatternSummary&) const = default;
};
PatternSummary SummariseField();
inline std::ostream& operator<<(std::ostream& o, const PatternSummary& s) {
  return o << "{" << s.words << " words, " << s.cells << " cells, hash 0x" << std::hex << s.hash << std::dec << "}";
}

// Whether the store's lists of entries by answer length hold, for every
// length, exactly the indices 1..DictCount of the entries with an answer of
// that length, in store order, worked out here from the entries themselves.
// Empty when they do; otherwise what differs.
std::string LengthListsDiffer();

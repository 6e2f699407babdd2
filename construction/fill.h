// Filling an analysed pattern from the dictionary, with backtracking.
#pragma once
#include "shared/um.h"

void FillCrossword();
void TryFitWord(Byte k, Word start);
// The scan over every entry of the store from the start index, which
// places the same entries as the scan of the entries of the word's length;
// kept to compare the two (tests, benchmarks, tools/compare_fill_scans).
extern bool FillScansWholeStore;
// Whether the fill notes the paintings of its words and puts them on the
// field when the window repaints and when it ends (the program's way), or
// paints every step at once; the pixels shown are the same. Kept to
// compare the two (tests).
extern bool FillNotesPaintings;
void RemoveWord(Byte m, Byte k);
void MoveUsedWordsToEnd();

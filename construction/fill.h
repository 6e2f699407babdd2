// Filling an analysed pattern from the dictionary, with backtracking.
#pragma once
#include "shared/um.h"

void FillCrossword();
void TryFitWord(Byte k, Word start);
void RemoveWord(Byte m, Byte k);
void MoveUsedWordsToEnd();

// The cell field, the word table and the slot analysis of a pattern.
#pragma once

void ClearCrossword();
void MarkAcrossCells();
void MarkDownCells();
void ClassifyCells();
void FindWords();
void CountAcrossWords();

// Painting the crossword field on the main window's paint box.
#pragma once
#include "platform/app.h"
#include "shared/um.h"

// The 17 by 17 box of cell (x, y) in the current pen and brush.
void CellBox(int x, int y);
// A blank and the letter at the cell's text anchor, on the current brush.
void CellLetterAt(int x, int y, char letter);

void DrawEmptyField();
void PaintWordCells(Byte k, TColor colour);
void PaintOutsideCells(TColor colour);
void DrawCrossword();
void DrawTypedAnswers();
void DrawSolutionLetters();
void PaintWordsByState();
void HighlightCurrentWord();
void RepaintAll();
// The field as a full repaint draws it (the crossword, the solution letters
// or the typed answers with the highlight), leaving the reward picture be.
void RedrawField();
void RefreshAnswers();

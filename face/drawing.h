// Painting the crossword field on the main window's paint box.
#pragma once
#include "platform/app.h"
#include "shared/um.h"

// The field's geometry, cells of CellSize pixels: the first pixel of
// column or row `cell`, and the cell under a pointer position (left of or
// above the field is 0).
inline int CellPixel(int cell) { return CellSize * cell; }
inline int CellAt(int pixel) { return pixel < 0 ? 0 : pixel / CellSize; }

// The 17 by 17 box of cell (x, y) in the current pen and brush.
void CellBox(int x, int y);
// A blank and the letter at the cell's text anchor, on the current brush.
void CellLetterAt(int x, int y, char letter);

void DrawEmptyField();
void PaintWordCells(Byte k, TColor colour);
// While on, PaintWordCells only notes what it would paint; the canvas puts
// it on the field whenever its pixels count (a repaint, a read, any other
// drawing), and switching it off puts on what is still noted. The pixels
// are always those of painting every call at once.
void NoteWordPaints(bool on);
// Whether the thread is painting the field at this moment (benchmarks
// sample it to tell where a build's time goes).
bool PaintingField();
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
// The check's marks: the typed letters of every word not right, each cell
// on WrongEntryColor. Returns the number of those words. A repaint paints
// them again while the check's result is up.
int MarkWrongAnswers();

// Painting the crossword field on the main window's paint box.
#pragma once
#include "platform/app.h"
#include "shared/um.h"

void DrawEmptyField();
void PaintWordCells(Byte k, TColor colour);
void PaintOutsideCells(TColor colour);
void DrawCrossword();
void DrawTypedAnswers();
void DrawSolutionLetters();
void PaintWordsByState();
void HighlightCurrentWord();
void RepaintAll();
void RefreshAnswers();

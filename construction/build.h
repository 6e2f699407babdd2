// The build (F5) and refill (F7) commands.
#pragma once

void BuildNewCrossword();
void RefillCrossword();
// Asks a running build or refill to stop: the fill at its next check, the
// pattern generation before its next try (F6, closing the window).
void RequestStop();
// The settings panel's fill options: the tries from the list, the least
// word count from the edit box or its up-down (returns whether the step
// is taken).
void TakeFillTriesFromList();
void TakeMinCellsFromEdit();
bool StepMinCells(int delta);

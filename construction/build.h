// The build (F5) and refill (F7) commands.
#pragma once

// The generation of a new pattern has no end of its own: a minimum word
// count that no pattern on this field reaches would keep it trying forever.
// It gives up after this many patterns, or when a stop is asked for.
constexpr int kMaxPatternTries = 20000;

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

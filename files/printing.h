// The printout: one page with the caption, the numbered grid and the two
// clue lists.
#pragma once

void PrintCrossword();

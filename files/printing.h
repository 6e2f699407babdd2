// The printout: the caption, the numbered grid and the two clue lists, on
// as many pages as the lists need.
#pragma once

void PrintCrossword();
// PrinterDpiX and PrinterDpiY from the default printer, 300 for a value it
// reports as 0.
void ReadPrinterResolution();
// The print command: asks the print dialog, then prints; a crossword not
// yet built is refused with a message.
void PrintWithDialog();

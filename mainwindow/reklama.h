// Contextual advertisements. The list rek/rek.dat names each advertisement
// (a picture, an MPEG clip or one of the pages r200.htm .. r209.htm) with
// its key words; selecting a word shows the first advertisement with a key
// that begins a word of the word's clue.
#pragma once
#include <string_view>

#include "face/adwindow.h"

// Reads rek/rek.dat into AdFiles, AdKeys and AdCount; raises the run-time
// I/O error when the folder or the list cannot be read.
void LoadAdverts();
// Shows the advertisement for the word in Grid1 row `row`, or hides Form3
// when none fits.
void ShowAdvertForWord(int row);
// Plays a clip (relative to the current folder) through the main window's
// media player without waiting.
void PlayMediaFile(std::string_view name);

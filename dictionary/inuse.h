// What the windows show of the dictionary in use (inuse.cpp): the main
// window's dictionary line, the statistics window's caption and the
// correction window's caption each name it the same way. Each is shown when
// its own window's work needs it: the line after a load's messages and at
// every change of the count, the statistics caption when the window counts,
// the correction caption as soon as the store is replaced.
#pragma once
#include "platform/text.h"

// "Словарь <name>", cut to 40 characters.
Str255 DictionaryTitle();
// The main window's line: the title and the count of entries.
void ShowDictionaryLine();
// The correction window's caption names the dictionary in use.
void ShowDictionaryInCorrectionCaption();

// Crossword files data/<N>.vk: loading, saving, the open dialog, the newest
// number.
#pragma once
#include <string>
#include <string_view>

void LoadCrossword();
void SaveCrossword();
void OpenCrosswordDialog();
void FindLastCrosswordNumber();

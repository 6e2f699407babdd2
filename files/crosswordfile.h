// Crossword files data/<N>.vk: loading, saving, the open dialog, the newest
// number, and the name rule of the file dialogs.
#pragma once
#include <string>
#include <string_view>

void LoadCrossword();
void SaveCrossword();
void OpenCrosswordDialog();
void FindLastCrosswordNumber();
// The name kept from a path that a file dialog returns.
std::string NameFromDialogPath(std::string_view path);

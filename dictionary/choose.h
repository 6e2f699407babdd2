// Choosing another dictionary of the data folder, creating a new one, and
// the file name kept from a file dialog's path.
#pragma once
#include <string>
#include <string_view>

// "Выбор": chooses a dictionary of the data folder and loads it.
void ChooseDictionary();
// "Создать новый": writes the first 10 entries of the store to a new file
// of the data folder and loads it as the dictionary in use.
void CreateDictionary();
// The name kept from a path that a file dialog returns.
std::string NameFromDialogPath(std::string_view path);

// Choosing another dictionary of the data folder and creating a new one.
#pragma once

// "Выбор": chooses a dictionary of the data folder and loads it.
void ChooseDictionary();
// "Создать новый": writes the first 10 entries of the store to a new file
// of the data folder and loads it as the dictionary in use.
void CreateDictionary();

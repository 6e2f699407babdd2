// STUB: placeholder until the crossword file routines are written.
#include "files/crosswordfile.h"
#include "mainwindow/vk1u1_4.h"
void LoadCrossword() {}
void SaveCrossword() {}
void OpenCrosswordDialog() {}
void FindLastCrosswordNumber() {}
std::string NameFromDialogPath(std::string_view path) { return std::string(path); }
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton3Click() {}

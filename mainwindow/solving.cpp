// STUB: placeholder until solving is written.
#include "mainwindow/solving.h"
#include "mainwindow/vk1u1_4.h"
void ShowSelectedClue(int) {}
void CheckAnswers() {}
void ToggleSolutionView() {}
void RevealAllWords() {}
void TForm1::Grid1Click() {}
void TForm1::FormKeyPress(char&) {}
void TForm1::SpeedButton10Click() {}
void TForm1::SpeedButton6Click() {}

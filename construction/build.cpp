// STUB: placeholder until build and refill are written.
#include "construction/build.h"
#include "mainwindow/vk1u1_4.h"
void BuildNewCrossword() {}
void RefillCrossword() {}
void TForm1::SpeedButton4Click() {}
void TForm1::SpeedButton16Click() {}
void TForm1::ComboBox2Change() {}
void TForm1::Edit1Change() {}
bool TForm1::UpDown1Changing(int) { return true; }

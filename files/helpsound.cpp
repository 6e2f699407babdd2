// STUB: placeholder until help and sound are written.
#include "files/helpsound.h"
#include "mainwindow/vk1u1_4.h"
void ShowHelp() {}
void PlaySoundEffect(std::string_view) {}
void TForm1::FormActivate() {}
void TForm1::SpeedButton1Click() {}

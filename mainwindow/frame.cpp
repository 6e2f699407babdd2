// STUB: placeholder until the frame is written.
#include "mainwindow/vk1u1_4.h"
void TForm1::FormCreate() {}
bool TForm1::FormClose() { return true; }
void TForm1::FormResize() {}
void TForm1::FormKeyDown(std::uint16_t&) {}
void TForm1::SpeedButton13Click() {}
void TForm1::SpeedButton12Click() {}

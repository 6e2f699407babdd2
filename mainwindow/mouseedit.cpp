// STUB: placeholder until mouse editing is written.
#include "mainwindow/mouseedit.h"
#include "mainwindow/vk1u1_4.h"
void ToggleEraser() {}
void ClearField() {}
void TForm1::PaintMouseDown(TMouseButton, unsigned, int, int) {}
void TForm1::PaintMouseMove(unsigned, int, int) {}
void TForm1::PaintMouseUp(TMouseButton, unsigned, int, int) {}
void TForm1::PaintDblClick() {}
void TForm1::SpeedButton8Click() {}
void TForm1::SpeedButton7MouseDown(TMouseButton) {}

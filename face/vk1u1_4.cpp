// The one main window; the start-up sequence (mainwindow/program.cpp)
// creates it, and mainwindow/vk1u1_4.cpp builds its controls.
#include "face/vk1u1_4.h"

TForm1* Form1 = nullptr;

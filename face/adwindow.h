// The advertisement window: a picture centred in Image1. The advertisements
// (mainwindow/reklama.cpp) fill it and the check hides it; it lives in the
// face because a build (construction/build.cpp) hides it too.
#pragma once
#include "platform/controls.h"

class TForm3 : public TForm {
 public:
  TForm3();
  TImage Image1{this};
};

extern TForm3* Form3;

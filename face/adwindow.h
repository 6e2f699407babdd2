// The advertisement window: a picture centred in Image1. The advertisements
// themselves (mainwindow/reklama.h) fill it; a build hides it.
#pragma once
#include "platform/controls.h"

class TForm3 : public TForm {
 public:
  TForm3();
  TImage Image1{this};
};

extern TForm3* Form3;

// The four secondary windows. They are created at start-up after the main
// window and stay hidden; their contents belong to the palette, the
// advertisements, the statistics and the correction of the dictionary.
#pragma once
#include "platform/controls.h"

class TForm2 : public TForm {  // colour palette
 public:
  TForm2();
};
class TForm3 : public TForm {  // advertisement picture
 public:
  TForm3();
};
class TForm4 : public TForm {  // dictionary statistics
 public:
  TForm4();
};
class TForm5 : public TForm {  // dictionary correction
 public:
  TForm5();
};

extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;

/*
 * Defines the four secondary windows' global pointers, null until start-up creates each window,
 * and constructors that set each window's client size and, for the palette and advertisement
 * windows, a caption.
 */
#include "mainwindow/otherforms.h"

#include "platform/text.h"

TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;

TForm2::TForm2() {
  SetCaption(RU("Цветовая палитра"));
  SetClientSize(264, 218);
}
TForm3::TForm3() {
  SetCaption(RU("Реклама"));
  SetClientSize(296, 314);
}
TForm4::TForm4() { SetClientSize(238, 344); }
TForm5::TForm5() { SetClientSize(480, 136); }

#include "face/adwindow.h"

#include "shared/um.h"

TForm3* Form3 = nullptr;

// Built as designed: 296 by 314 at 403, 18, above the other windows, the
// picture place 273 by 273 at 8, 8.
TForm3::TForm3() {
  SetCaption(RU("Реклама"));
  SetClientSize(296, 314);
  SetStaysOnTop();
  SetLeft(403);
  SetTop(18);
  Image1.SetBounds(8, 8, 273, 273);
  Image1.SetCenter(true);
}

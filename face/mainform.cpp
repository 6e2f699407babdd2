// The one main window; the start-up sequence creates it.
#include "face/vk1u1_4.h"

TForm1* Form1 = nullptr;

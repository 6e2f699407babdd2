// What the two canvases have in common, the screen's (TCanvas, controls.h)
// and the printer's (TPrinterCanvas, printer.h): the pen, brush and font
// they draw with, and the rules their drawing keeps, stated here for both.
//
//   coordinates       the device's own pixels, x to the right and y down
//                     from the top-left corner (of the buffer; of the
//                     printable area of the page)
//   a box             x1 <= x < x2, y1 <= y < y2; corners given the other
//                     way round are put in order, an empty box draws nothing
//   Rectangle         an outline one pixel wide in the pen colour, the inside
//                     in the brush colour; a box of one or two pixels across
//                     is all outline. Pixel-exact, never antialiased
//   TextOut(x, y, t)  the text in the font's colour, its top-left corner at
//                     (x, y), on an opaque background in the brush colour
//   TextWidth,        the width and the height of a text in the current
//   TextHeight        font, as TextOut covers them
//
// The pen's exclusive-or mode, lines and pixels are the screen canvas's alone.
#pragma once
#include <string>
#include <utility>

#include "platform/app.h"

enum TPenMode { pmCopy, pmXor };

struct TFontSpec {
  std::string Name = "MS Sans Serif";
  int Height = 11;  // character height in pixels
  TColor Color = clBlack;
  bool Bold = false;
};

// A font by name, character height in pixels, colour and weight.
inline TFontSpec FontOf(std::string name, int height, TColor color, bool bold = false) {
  TFontSpec f;
  f.Name = std::move(name);
  f.Height = height;
  f.Color = color;
  f.Bold = bold;
  return f;
}

struct TPen {
  TColor Color = clBlack;
  TPenMode Mode = pmCopy;
};
struct TBrush {
  TColor Color = clWhite;
};

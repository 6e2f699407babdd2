// Editing the pattern with the mouse: pencil and eraser strokes, mirrored
// eight ways in kaleidoscope mode; selecting a word by its first cell; the
// pencil/eraser switch and clearing the field.
#include "mainwindow/mouseedit.h"

#include "construction/slots.h"
#include "face/drawing.h"
#include "mainwindow/reklama.h"
#include "face/selection.h"
#include "face/steps.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/busy.h"

namespace {

// The mouse's form of selecting word k: the list's selection runs first when
// the row changes, then the typing state follows word k in every state, and
// the advertisement is chosen after the redraw.
void SelectWordOnField(int k) {
  OnePagePerSelection once;
  Form1->Grid1.SetRow(k - 1);
  ShowSelectedClue(k - 1);
  WrongMarksShown = 0;
  StartTypingWord(k);
  RefreshAnswers();
  ShowAdvertForWord(k - 1);
}

}  // namespace

// Inside another command's loop (a build still generating its pattern, a
// dictionary load) the field belongs to that command, as during a fill.
static bool FieldBusy() { return TablesHeldByAnother(); }

void TForm1::PaintMouseDown(TMouseButton, unsigned, int x, int y) {
  if (FieldBusy()) return;
  const int c = CellAt(x), r = CellAt(y);
  // A single press selects the first word that starts in the cell (an
  // across word before a down word), the press of a double click the last.
  if (MouseMode == 1 && WordCount > 0) {
    for (int k = 1; k <= WordCount; ++k)
      if (WordX[k] == c && WordY[k] == r) {
        SelectWordOnField(k);
        return;
      }
  }
  if (MouseMode == 2 && WordCount > 0) {
    for (int k = WordCount; k >= 1; --k)
      if (WordX[k] == c && WordY[k] == r) {
        SelectWordOnField(k);
        MouseMode = 1;
        return;
      }
  }
  PenDown = 1;
}

void TForm1::PaintMouseMove(unsigned shift, int x, int y) {
  if (FieldBusy() || PenDown == 0) return;
  // A stroke whose release came while a fill ran (and was ignored then)
  // ends at the first move without a button: it must not go on drawing
  // under a pointer that nobody drags. The fill has analysed the pattern
  // it worked on, so the stroke's flags are dropped without another
  // analysis, which would empty the clues.
  if ((shift & (ssLeft | ssRight | ssMiddle)) == 0) {
    PenDown = 0;
    CellsDrawn = 0;
    CellsErased = 0;
    return;
  }
  PatternModified = 1;
  SetCaption(RU("Модификация сетки"));
  const int C = FieldCols, R = FieldRows;
  if (C == 0 || R == 0) return;  // no field laid out yet
  int c = CellAt(x), r = CellAt(y);
  if (Kaleidoscope == 0) {
    // Dragged past the right or bottom edge: the last column or row.
    if (c > C - 1) c = C - 1;
    if (r > R - 1) r = R - 1;
  } else if (c > C / 2 || r > R / 2) {
    return;  // only the top-left quarter is drawn in
  }
  if (EraserOn == 0) CellsDrawn = 1;
  else CellsErased = 1;

  // The cell and its images under the eight symmetries of the square.
  int cells[8][2] = {{c, r}};
  int count = 1;
  if (Kaleidoscope == 1) {
    const int images[7][2] = {{r, c},         {C - 1 - c, r},         {C - 1 - r, c},
                              {c, R - 1 - r}, {r, R - 1 - c},         {C - 1 - c, R - 1 - r},
                              {C - 1 - r, R - 1 - c}};
    for (const auto& cell : images) {
      cells[count][0] = cell[0];
      cells[count][1] = cell[1];
      ++count;
    }
  }
  TCanvas& canvas = Paint.Canvas;
  // The stroke's flags choose, not the tool: after F4 in mid-stroke each
  // move draws and then erases.
  if (CellsDrawn == 1) {
    canvas.Brush.Color = WordCellColor;
    for (int i = 0; i < count; ++i) CellKind[cells[i][0]][cells[i][1]] = 1;
    CellLetter[c][r] = ':';
  }
  if (CellsErased == 1) {
    canvas.Brush.Color = clBlack;
    for (int i = 0; i < count; ++i) {
      CellKind[cells[i][0]][cells[i][1]] = 0;
      CellLetter[cells[i][0]][cells[i][1]] = '.';
    }
  }
  for (int i = 0; i < count; ++i) {
    CellBox(cells[i][0], cells[i][1]);
  }
}

void TForm1::PaintMouseUp(TMouseButton, unsigned, int, int) {
  if (FieldBusy()) return;
  PenDown = 0;
  // The slots of the changed pattern are found again; the field is not
  // redrawn, the new numbers show at the next repaint.
  if (CellsDrawn == 1 || CellsErased == 1) {
    WrongMarksShown = 0;  // they belonged to the words of the old pattern
    ClassifyCells();
    FindWords();
    CellsDrawn = 0;
    CellsErased = 0;
  }
}

void TForm1::PaintDblClick() { MouseMode = 2; }

void ToggleEraser() {
  EraserOn = EraserOn == 0 ? 1 : 0;
  ShowEraserHint();
}

void TForm1::SpeedButton8Click() { ToggleEraser(); }

void ClearField() {
  if (FieldBusy()) return;
  TForm1& f = *Form1;
  DrawEmptyField();
  ClearCrossword();
  f.Label1.SetCaption("");
  PatternModified = 1;
  f.SetCaption(RU("Чисто поле"));
  CurX = static_cast<std::int8_t>(FieldCols / 2);
  CurY = static_cast<std::int8_t>(FieldRows / 2);
  // A mark on the middle cell, paint only: the cell stays empty.
  f.Paint.Canvas.Brush.Color = WrongEntryColor;
  f.Paint.Canvas.Rectangle(CellPixel(CurX), CellPixel(CurY), CellPixel(CurX + 1), CellPixel(CurY + 1));
}

void TForm1::SpeedButton7MouseDown(TMouseButton) { ClearField(); }

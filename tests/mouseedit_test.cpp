// Editing the pattern with the mouse on the field: pencil and eraser
// strokes, kaleidoscope mirroring, selecting a word by its first cell, the
// tool switch and clearing the field.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <set>
#include <utility>

#include "construction/slots.h"
#include "face/drawing.h"
#include "mainwindow/mouseedit.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

using Cell = std::pair<int, int>;

QWidget* Box() { return Form1->Paint.Widget(); }
QPoint Centre(int c, int r) { return {16 * c + 8, 16 * r + 8}; }

// The real path of the window system (the pointer grab included): positions
// in the paint box's coordinates, also outside it.
QWindow* Window() { return Box()->window()->windowHandle(); }
QPoint InWindow(QPoint p) { return Box()->mapTo(Box()->window(), p); }

std::set<Cell> PatternCells() {
  std::set<Cell> cells;
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y)
      if (CellKind[x][y] != 0) cells.insert({x, y});
  return cells;
}

class MouseEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->Grid1.SetFocus();
    UseFieldColours();
    WordCellColor = RGBColor(250, 250, 210);
    Filling = 0;
    PenDown = CellsDrawn = CellsErased = 0;
    EraserOn = 0;
    Kaleidoscope = 0;
    MouseMode = 1;
    AnswersShown = 0;
    HasCrossword = 0;
    EmptyField(21);
  }
  void TearDown() override {
    // Leave no button held for the next test.
    if (QTestPrivate::qtestMouseButtons != Qt::NoButton)
      QTest::mouseRelease(Box(), Qt::LeftButton, {}, Centre(0, 0));
    Filling = 0;
  }
  static void EmptyField(int size) {
    Form1->Paint.SetBounds(8, 8, 16 * size, 16 * size);
    ClearCrossword();
    DrawEmptyField();
    Form1->SetCaption("Velkor");
    PatternModified = 0;
  }
  // A stroke through the given cells: press on the first, a move on each,
  // release on the last.
  static void Stroke(const std::vector<Cell>& cells, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(Box(), button, {}, Centre(cells.front().first, cells.front().second));
    for (const Cell& c : cells) QTest::mouseMove(Box(), Centre(c.first, c.second));
    QTest::mouseRelease(Box(), button, {}, Centre(cells.back().first, cells.back().second));
  }
  // What the screen shows, once the event loop has run until nothing is
  // pending: a repaint elsewhere in the window must not redraw the field.
  static TColor CellColour(int c, int r) {
    Settle();
    return ShownCell(c, r);
  }
  static TColor Shown(int x, int y) { return ScreenPixel(Box(), x, y); }
  static TColor ShownCell(int c, int r) { return Shown(InCell(c), InCell(r)); }
  static QString Hint8() { return Form1->SpeedButton8.Widget()->toolTip(); }
};

TEST_F(MouseEditTest, PencilStrokesMakeCellsAndTheSlotsAreFoundOnRelease) {
  Stroke({{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}});
  EXPECT_EQ(U(Form1->Caption()), "Модификация сетки");
  EXPECT_EQ(PatternModified, 1);
  EXPECT_EQ(PenDown, 0);
  EXPECT_EQ(CellsDrawn, 0);
  Settle();
  for (int x = 2; x <= 6; ++x) {
    EXPECT_EQ(CellKind[x][4], 1) << x;
    EXPECT_EQ(CellLetter[x][4], ':') << x;
    EXPECT_EQ(ShownCell(x, 4), WordCellColor) << x;  // no word, but they stay
  }
  EXPECT_EQ(ShownCell(7, 4), FieldColor);
  EXPECT_EQ(WordCount, 0);  // a run without a crossing is no word yet
  Stroke({{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}});
  // Found again: one across and one down word crossing in (4, 4).
  EXPECT_EQ(CellKind[4][4], 2);
  ASSERT_EQ(WordCount, 2);
  EXPECT_EQ(AcrossCount, 1);
  EXPECT_EQ(WordX[1], 2);
  EXPECT_EQ(WordY[1], 4);
  EXPECT_EQ(WordLen[1], 5);
  EXPECT_EQ(WordX[2], 4);
  EXPECT_EQ(WordY[2], 2);
  EXPECT_EQ(WordDir[2], 1);
  EXPECT_EQ(Form1->Grid1.Cells(0, 0), "  2");
  EXPECT_EQ(Form1->Grid1.Cells(0, 1), "  1");
}

TEST_F(MouseEditTest, CellsDrawnAfterABuildStayOnScreen) {
  MakeSmallCrossword();
  // A run without a crossing: no word, but the cells are drawn.
  Stroke({{8, 10}, {9, 10}, {10, 10}, {11, 10}});
  EXPECT_EQ(WordCount, 3 + 2);
  Settle();
  for (int x = 8; x <= 11; ++x) EXPECT_EQ(ShownCell(x, 10), WordCellColor) << x;
  EXPECT_EQ(ShownCell(12, 10), FieldColor);
}

TEST_F(MouseEditTest, PressAndReleaseWithoutMoveChangesNothing) {
  LayPattern({"#####", "#.#.#", "#####"}, 21);
  Form1->Grid1.SetCells(1, 0, W(" Единица речи"));
  std::set<Cell> before = PatternCells();
  QTest::mouseClick(Box(), Qt::LeftButton, {}, Centre(8, 8));
  EXPECT_EQ(PatternCells(), before);
  EXPECT_EQ(CellLetter[8][8], '.');
  EXPECT_EQ(PenDown, 0);
  EXPECT_EQ(PatternModified, 0);
  EXPECT_EQ(Form1->Caption(), "Velkor");
  // No new analysis: the clue column is kept.
  EXPECT_EQ(U(Form1->Grid1.Cells(1, 0)), " Единица речи");
}

TEST_F(MouseEditTest, EraserAndToolSwitch) {
  MakeSmallCrossword();
  EXPECT_EQ(Hint8(), QString::fromUtf8("Ластик включить (F4)")) << "the design hint";
  PressKey(Qt::Key_F4);
  EXPECT_EQ(EraserOn, 1);
  EXPECT_EQ(Hint8(), QString::fromUtf8("Карандаш включить (F4)"));
  // Erasing the middle of "книга" and of the down word "оси" below row 0.
  Stroke({{2, 2}, {2, 1}});
  EXPECT_EQ(CellKind[2][2], 0);
  EXPECT_EQ(CellLetter[2][2], '.');
  EXPECT_EQ(CellKind[2][1], 0);
  EXPECT_EQ(CellLetter[2][1], '.');
  Settle();
  EXPECT_EQ(ShownCell(2, 2), clBlack);
  EXPECT_EQ(ShownCell(2, 1), clBlack);
  EXPECT_EQ(CellsErased, 0);
  // Found again: слово, сук, оса, and the clues are gone.
  EXPECT_EQ(WordCount, 3);
  for (int r = 0; r < 5; ++r) EXPECT_TRUE(Form1->Grid1.Cells(1, r).empty()) << r;
  // The button switches as F4 does; twice gives the pencil back.
  QTest::mouseClick(Form1->SpeedButton8.Widget(), Qt::LeftButton);
  EXPECT_EQ(EraserOn, 0);
  EXPECT_EQ(Hint8(), QString::fromUtf8("Ластик включить (F4)"));
  PressKey(Qt::Key_F4);
  PressKey(Qt::Key_F4);
  EXPECT_EQ(EraserOn, 0);
  EXPECT_EQ(Hint8(), QString::fromUtf8("Ластик включить (F4)"));
}

TEST_F(MouseEditTest, ToolSwitchedInMidStrokeDrawsThenErases) {
  QTest::mousePress(Box(), Qt::LeftButton, {}, Centre(3, 3));
  QTest::mouseMove(Box(), Centre(3, 3));
  PressKey(Qt::Key_F4);
  QTest::mouseMove(Box(), Centre(4, 3));
  EXPECT_EQ(CellsDrawn, 1);
  EXPECT_EQ(CellsErased, 1);
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, Centre(4, 3));
  EXPECT_EQ(CellKind[3][3], 1);
  EXPECT_EQ(CellLetter[3][3], ':');
  EXPECT_EQ(CellColour(3, 3), WordCellColor);
  EXPECT_EQ(CellKind[4][3], 0);
  EXPECT_EQ(CellLetter[4][3], '.');
  EXPECT_EQ(CellColour(4, 3), clBlack);
  EXPECT_EQ(CellsDrawn + CellsErased, 0);
  PressKey(Qt::Key_F4);
}

TEST_F(MouseEditTest, KaleidoscopeOnA21CellField) {
  Kaleidoscope = 1;
  CellLetter[18][5] = 'a';  // a mirror cell keeps its letter
  Stroke({{2, 5}});
  std::set<Cell> want = {{2, 5}, {5, 2}, {18, 5}, {15, 2}, {2, 15}, {5, 18}, {18, 15}, {15, 18}};
  EXPECT_EQ(PatternCells(), want);
  for (const Cell& c : want) EXPECT_EQ(CellColour(c.first, c.second), WordCellColor) << c.first << "," << c.second;
  EXPECT_EQ(CellLetter[2][5], ':');
  EXPECT_EQ(CellLetter[18][5], 'a');
  EXPECT_EQ(CellLetter[5][2], '.');

  EmptyField(21);
  Stroke({{10, 10}});
  EXPECT_EQ(PatternCells(), (std::set<Cell>{{10, 10}}));

  // Outside the top-left quarter nothing is drawn, but the move still
  // counts as a change of the pattern.
  EmptyField(21);
  Stroke({{11, 3}});
  EXPECT_TRUE(PatternCells().empty());
  EXPECT_EQ(PatternModified, 1);
  EXPECT_EQ(U(Form1->Caption()), "Модификация сетки");
  EXPECT_EQ(CellColour(11, 3), FieldColor);
}

TEST_F(MouseEditTest, KaleidoscopeStrokeReleasedOutsideTheQuarterFindsTheSlots) {
  Kaleidoscope = 1;
  // A plus in the quarter and its images: the arms cross at (4, 4).
  Stroke({{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {4, 2}, {4, 3}, {4, 5}, {4, 6}, {14, 14}});
  EXPECT_EQ(PenDown, 0);
  EXPECT_EQ(CellKind[4][4], 2);
  EXPECT_EQ(CellKind[16][16], 2);
  EXPECT_EQ(WordCount, 8);
}

TEST_F(MouseEditTest, PlainStrokeDraggedPastTheEdgesKeepsToTheField) {
  // Through the window system: the paint box keeps the pointer while the
  // button is held, also outside its bounds.
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(Centre(3, 5)));
  QTest::mouseMove(Window(), InWindow(QPoint(-6, 16 * 5 + 8)));
  QTest::mouseMove(Window(), InWindow(QPoint(16 * 21 + 40, 16 * 7 + 8)));
  QTest::mouseMove(Window(), InWindow(QPoint(16 * 4 + 8, 16 * 21 + 30)));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(QPoint(16 * 4 + 8, 16 * 21 + 30)));
  EXPECT_EQ(PatternCells(), (std::set<Cell>{{0, 5}, {20, 7}, {4, 20}}));
  EXPECT_EQ(PenDown, 0);
}

TEST_F(MouseEditTest, PressOnAFirstCellSelectsTheWord) {
  MakeSmallCrossword();
  // Words: 1 слово (0,0), 2 книга (0,2), 3 сук (0,0), 4 оси (2,0), 5 оса (4,0).
  Stroke({{2, 0}, {1, 1}});  // the press selects оси; the move draws nothing
  EXPECT_EQ(Form1->Grid1.Row(), 3);
  EXPECT_EQ(U(Form1->Label1.Caption()), " Линии вращения");
  EXPECT_EQ(CurLen, 3);
  EXPECT_EQ(CurDir, 1);
  EXPECT_EQ(CurX, 2);
  EXPECT_EQ(CurY, 0);
  EXPECT_EQ(TypedCount, 0);
  EXPECT_EQ(CellKind[1][1], 0);
  EXPECT_EQ(PatternModified, 0);
  EXPECT_EQ(U(Form1->Grid1.Cells(1, 3)), " Линии вращения");  // no new analysis
  // The highlight lies on the selected word's cells.
  EXPECT_EQ(CellColour(2, 1), WordCellColor ^ clPurple);
  EXPECT_EQ(CellColour(1, 0), WordCellColor);

  // The list already on the pressed word's row: the field is redrawn with
  // its highlight all the same.
  Form1->Grid1.SetRow(0);
  DrawEmptyField();
  DrawCrossword();
  ASSERT_EQ(CellColour(1, 0), WordCellColor);
  Stroke({{0, 0}});
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  EXPECT_EQ(CellColour(1, 0), WordCellColor ^ clPurple);

  // Selected also without a complete crossword, with the typing state reset.
  HasCrossword = 0;
  TypedCount = 2;
  TypedWord = "ab";
  Stroke({{0, 2}});
  EXPECT_EQ(Form1->Grid1.Row(), 1);
  EXPECT_EQ(TypedCount, 0);
  EXPECT_TRUE(TypedWord.empty());
  EXPECT_EQ(CurLen, 5);
  EXPECT_EQ(CurDir, 0);
}

TEST_F(MouseEditTest, DoubleClickSelectsTheDownWord) {
  MakeSmallCrossword();
  Form1->Grid1.SetRow(1);
  // Across 1 and down 3 start in (0, 0): a single press takes the across
  // word, a double click the down word.
  QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(Centre(0, 0)));
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(Centre(0, 0)));
  EXPECT_EQ(Form1->Grid1.Row(), 2);
  EXPECT_EQ(CurDir, 1);
  EXPECT_EQ(MouseMode, 1);
  // Where one word starts, both presses take it.
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(Centre(4, 0)));
  EXPECT_EQ(Form1->Grid1.Row(), 4);
  EXPECT_EQ(MouseMode, 1);
  // A double click where no word starts leaves the mode, so the next single
  // press on (0, 0) takes the down word.
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(Centre(1, 1)));
  EXPECT_EQ(MouseMode, 2);
  EXPECT_EQ(CellKind[1][1], 0);
  QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(Centre(0, 0)));
  EXPECT_EQ(Form1->Grid1.Row(), 2);
  EXPECT_EQ(MouseMode, 1);
}

TEST_F(MouseEditTest, ClearField) {
  MakeSmallCrossword();
  Form1->Label1.SetCaption(W("подсказка"));
  PressKey(Qt::Key_F8);
  EXPECT_EQ(U(Form1->Caption()), "Чисто поле");
  EXPECT_TRUE(Form1->Label1.Caption().empty());
  EXPECT_EQ(PatternModified, 1);
  EXPECT_EQ(WordCount, 0);
  EXPECT_EQ(HasCrossword, 0);
  EXPECT_TRUE(PatternCells().empty());
  EXPECT_TRUE(Form1->Grid1.Cells(1, 0).empty());
  EXPECT_EQ(CurX, 10);
  EXPECT_EQ(CurY, 10);
  // The empty grid, with a 16 by 16 mark on the middle cell that is paint
  // only; it stays on screen once the caption and the list are repainted.
  Settle();
  EXPECT_EQ(ShownCell(0, 0), FieldColor);
  EXPECT_EQ(ShownCell(2, 1), FieldColor);
  EXPECT_EQ(ShownCell(10, 10), WrongEntryColor);
  EXPECT_EQ(Shown(16 * 10 + 1, 16 * 10 + 1), WrongEntryColor);
  EXPECT_EQ(Shown(16 * 10 + 15, 16 * 10 + 8), clGray);
  EXPECT_EQ(Shown(16 * 10 + 8, 16 * 10 + 15), clGray);
  EXPECT_EQ(CellLetter[10][10], '.');
}

TEST_F(MouseEditTest, SpeedButton7ClearsOnThePress) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    MakeSmallCrossword();
    QWidget* b = Form1->SpeedButton7.Widget();
    QTest::mousePress(b, button, {}, QPoint(5, 5));
    EXPECT_EQ(U(Form1->Caption()), "Чисто поле");
    EXPECT_EQ(WordCount, 0);
    QTest::mouseRelease(b, button, {}, QPoint(5, 5));
  }
}

TEST_F(MouseEditTest, NothingChangesWhileAFillRuns) {
  MakeSmallCrossword();
  Form1->SetCaption("filling");
  std::set<Cell> before = PatternCells();
  Filling = 1;
  Stroke({{8, 8}, {9, 8}});
  PressKey(Qt::Key_F8);
  EXPECT_EQ(PenDown, 0);
  EXPECT_EQ(CellsDrawn, 0);
  EXPECT_EQ(PatternCells(), before);
  EXPECT_EQ(WordCount, 5);
  EXPECT_EQ(Form1->Caption(), "filling");
  EXPECT_EQ(PatternModified, 0);
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  Stroke({{4, 0}});  // a word's first cell: no selection either
  EXPECT_EQ(Form1->Grid1.Row(), 0);
  Filling = 0;
}

TEST_F(MouseEditTest, StrokeWhoseReleaseCameDuringAFill) {
  QTest::mousePress(Box(), Qt::LeftButton, {}, Centre(3, 3));
  QTest::mouseMove(Box(), Centre(3, 3));
  Filling = 1;
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, Centre(3, 3));
  EXPECT_EQ(PenDown, 1);  // the release was ignored
  Filling = 0;
  // The first move without a button ends the stroke without drawing.
  Form1->PaintMouseMove(0, 16 * 5 + 8, 16 * 5 + 8);
  EXPECT_EQ(PenDown, 0);
  EXPECT_EQ(CellsDrawn, 0);
  EXPECT_EQ(CellKind[5][5], 0);
  EXPECT_EQ(CellKind[3][3], 1);
  // With the button still held the stroke goes on instead.
  QTest::mousePress(Box(), Qt::LeftButton, {}, Centre(7, 7));
  Filling = 1;
  QTest::mouseRelease(Box(), Qt::LeftButton, {}, Centre(7, 7));
  Filling = 0;
  Form1->PaintMouseMove(ssLeft, 16 * 8 + 8, 16 * 7 + 8);
  EXPECT_EQ(CellKind[8][7], 1);
  Form1->PaintMouseUp(mbLeft, 0, 16 * 8 + 8, 16 * 7 + 8);
  EXPECT_EQ(PenDown, 0);
}

}  // namespace

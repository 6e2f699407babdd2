/*
 * Shows a table of text cells in a scroll area and lets the user select a current cell or a range.
 * GridWidget turns Qt's paint, mouse, key, focus and scroll events into calls on TStringGrid. The
 * grid stores its cells row-major in one flat vector with a stride of colCount_. The current cell
 * is (row_, col_), and the anchor (anchorRow_, anchorCol_) is the other corner of the range
 * selection. topRow_ is the first row shown, and it is also the vertical scroll bar's value. Each
 * paint renders the rows into an off-screen image through Canvas and then copies that image to the
 * viewport.
 */
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/controls.h"
#include "platform/qtbridge.h"
#include "platform/widgets.h"

GridWidget::GridWidget(TStringGrid* grid, QWidget* parent) : QAbstractScrollArea(parent), grid_(grid) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void GridWidget::paintEvent(QPaintEvent*) {
  QSize s = viewport()->size();
  // The buffer is made again only when the viewport size changes. Each side is kept between 1 and
  // 4096 pixels.
  if (buffer_.size() != s) buffer_ = QImage(s.expandedTo(QSize(1, 1)).boundedTo(QSize(4096, 4096)), QImage::Format_RGB32);
  grid_->PaintInto(buffer_);
  QPainter p(viewport());
  p.drawImage(0, 0, buffer_);
}
void GridWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // A new height changes VisibleRows, so ScrollTo clamps topRow_ again and resets the scroll
  // range.
  grid_->ScrollTo(grid_->TopRow());
}
void GridWidget::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  // Only the left button selects; the others just give the list the focus.
  if (e->button() != Qt::LeftButton) return;
  grid_->MouseClick(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()), false);
}
void GridWidget::mouseMoveEvent(QMouseEvent* e) {
  // Dragging with the left button held moves only the anchor, which stretches the selection from
  // the current cell.
  if (e->buttons() & Qt::LeftButton)
    grid_->SelectTo(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}
void GridWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  grid_->MouseClick(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()), true);
}
// Qt sends this in place of the second press of a double click. The first
// press and release have selected and clicked already; the double click
// adds nothing, so the list clicks once.
void GridWidget::mouseDoubleClickEvent(QMouseEvent*) {}
void GridWidget::keyPressEvent(QKeyEvent* e) {
  // Shift with an arrow key moves the anchor and leaves the current cell where it is. Shift with
  // any other key falls through to the plain handling below.
  if (e->modifiers() & Qt::ShiftModifier) {
    switch (e->key()) {
      case Qt::Key_Up: grid_->SelectBy(-1, 0); return;
      case Qt::Key_Down: grid_->SelectBy(+1, 0); return;
      case Qt::Key_Left: grid_->SelectBy(0, -1); return;
      case Qt::Key_Right: grid_->SelectBy(0, +1); return;
      default: break;
    }
  }
  switch (e->key()) {
    case Qt::Key_Up: grid_->KeyMove(-1); break;
    case Qt::Key_Down: grid_->KeyMove(+1); break;
    // A page is the number of whole visible rows. It is at least 1, so a viewport too short for
    // one row still moves.
    case Qt::Key_PageUp: grid_->KeyMove(-std::max(1, grid_->VisibleRows())); break;
    case Qt::Key_PageDown: grid_->KeyMove(std::max(1, grid_->VisibleRows())); break;
    // Home and End move by the whole row count. KeyMove clamps the result, so it lands on the
    // first or last row.
    case Qt::Key_Home: grid_->KeyMove(-grid_->RowCount()); break;
    case Qt::Key_End: grid_->KeyMove(grid_->RowCount()); break;
    case Qt::Key_Left: grid_->SetCol(std::max(0, grid_->Col() - 1)); break;
    case Qt::Key_Right: grid_->SetCol(std::min(grid_->ColCount() - 1, grid_->Col() + 1)); break;
    default: QAbstractScrollArea::keyPressEvent(e); break;
  }
}
void GridWidget::scrollContentsBy(int, int) {
  // The scroll bar's value is a row number and becomes the top row. The pixel deltas are not used.
  grid_->ScrollTo(verticalScrollBar()->value());
}
void GridWidget::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // The current cell is drawn differently with and without the focus, a frame or a highlight, so
  // the viewport is repainted.
  viewport()->update();
}
void GridWidget::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

TStringGrid::TStringGrid(TControl* parent) {
  auto* w = new GridWidget(this, nullptr);
  SetCover(w, Cover::Box);
  Init(w, parent);
  colWidths_.assign(static_cast<std::size_t>(colCount_), 64);
}
TStringGrid::~TStringGrid() = default;

namespace {
const std::string kEmpty;
}

void TStringGrid::SetColCount(int n) {
  n = std::max(1, n);
  // The cells are copied into a new array because the row stride changes with the column count.
  // Example: going from 3 columns to 2, cell (col 1, row 1) moves from index 4 to index 3. Columns
  // past the new count are dropped. So is text kept for rows beyond rowCount_.
  std::vector<std::string> cells(static_cast<std::size_t>(n) * rowCount_);
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < std::min(n, colCount_); ++c)
      cells[static_cast<std::size_t>(r) * n + c] = std::move(cells_[static_cast<std::size_t>(r) * colCount_ + c]);
  cells_ = std::move(cells);
  colCount_ = n;
  colWidths_.resize(static_cast<std::size_t>(n), 64);
  // The current cell and the anchor are pulled back inside the new column range.
  col_ = std::min(col_, n - 1);
  anchorCol_ = std::min(anchorCol_, n - 1);
  Repaint();
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(1, n);
  // Cells beyond the new count keep their text, as the grid keeps it for
  // rows that come back.
  if (static_cast<std::size_t>(n) * colCount_ > cells_.size())
    cells_.resize(static_cast<std::size_t>(n) * colCount_);
  rowCount_ = n;
  if (row_ >= n) {
    // The current row is pulled into the shorter list without a click.
    row_ = n - 1;
  }
  anchorRow_ = std::min(anchorRow_, n - 1);
  // ScrollTo clamps the top row to the new row count and repaints.
  ScrollTo(topRow_);
}

const std::string& TStringGrid::Cells(int col, int row) const {
  std::size_t i = static_cast<std::size_t>(row) * colCount_ + col;
  // A cell out of range, or a row with no stored text, gives a reference to the shared empty
  // string.
  if (col < 0 || col >= colCount_ || row < 0 || i >= cells_.size()) return kEmpty;
  return cells_[i];
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  if (col < 0 || col >= colCount_ || row < 0) return;
  std::size_t i = static_cast<std::size_t>(row) * colCount_ + col;
  // Writing to a row past the stored cells grows the storage to cover that row, even past
  // rowCount_.
  if (i >= cells_.size()) cells_.resize((static_cast<std::size_t>(row) + 1) * colCount_);
  if (cells_[i] == text) return;
  cells_[i].assign(text);
  // The repaint happens only when the row is on screen. The bound includes the partly shown row at
  // the bottom.
  if (row >= topRow_ && row <= topRow_ + VisibleRows()) Repaint();
}

void TStringGrid::SetRow(int r) {
  // An out-of-range row or the current row changes nothing and does not call OnClick.
  if (r < 0 || r >= rowCount_ || r == row_) return;
  row_ = r;
  CollapseSelection();
  EnsureVisible();
  Repaint();
  if (OnClick) OnClick();
}

void TStringGrid::SetCol(int c) {
  if (c < 0 || c >= colCount_ || c == col_) return;
  col_ = c;
  CollapseSelection();
  Repaint();
}

int TStringGrid::ColWidth(int c) const { return colWidths_[static_cast<std::size_t>(c)]; }
void TStringGrid::SetColWidth(int c, int w) {
  if (c < 0 || c >= colCount_) return;
  colWidths_[static_cast<std::size_t>(c)] = w;
  Repaint();
}
void TStringGrid::SetDefaultRowHeight(int h) {
  rowHeight_ = std::max(1, h);
  ScrollTo(topRow_);
}

int TStringGrid::VisibleRows() const {
  auto* w = static_cast<GridWidget*>(widget_);
  // Only whole rows count. Example: a viewport 100 pixels high with rows 18 pixels high gives 5.
  return w->viewport()->height() / rowHeight_;
}

void TStringGrid::ScrollTo(int top) {
  auto* w = static_cast<GridWidget*>(widget_);
  // Example: 30 rows with 5 visible gives a maxTop of 25. With fewer rows than fit on screen,
  // maxTop is 0.
  int maxTop = std::max(0, rowCount_ - std::max(1, VisibleRows()));
  topRow_ = std::clamp(top, 0, maxTop);
  QScrollBar* sb = w->verticalScrollBar();
  // Blocking the scroll bar's signals keeps setValue from coming back through scrollContentsBy
  // into ScrollTo.
  QSignalBlocker block(sb);
  sb->setRange(0, maxTop);
  sb->setPageStep(std::max(1, VisibleRows()));
  sb->setValue(topRow_);
  Repaint();
}

void TStringGrid::EnsureVisible() {
  int vis = std::max(1, VisibleRows());
  // Example: with top 10, 5 visible rows and row_ at 17, the grid scrolls to 13, so row 17 becomes
  // the last row shown.
  if (row_ < topRow_) ScrollTo(row_);
  else if (row_ >= topRow_ + vis) ScrollTo(row_ - vis + 1);
}

void TStringGrid::Repaint() {
  static_cast<GridWidget*>(widget_)->viewport()->update();
}

void TStringGrid::PaintInto(QImage& img) {
  img.fill(ToQColor(color_));
  // The canvas draws into the buffer only during this pass. It is detached at the end.
  Canvas.Attach(&img, nullptr);
  Canvas.Font = font_;
  bool focused = widget_->hasFocus();
  int y = 0;
  // Rows are painted from topRow_ until the image is full. The last row may be cut off at the
  // bottom.
  for (int r = topRow_; r < rowCount_ && y < img.height(); ++r, y += rowHeight_) {
    int x = 0;
    for (int c = 0; c < colCount_; ++c) {
      int w = colWidths_[static_cast<std::size_t>(c)];
      bool current = (r == row_ && c == col_);
      // The cells of the range selection, but for the current cell while
      // the grid has the focus: that one shows the focus frame instead.
      const GridRect sel = Selection();
      bool selected = r >= sel.Top && r <= sel.Bottom && c >= sel.Left && c <= sel.Right && !(current && focused);
      // The grid's own painting first: background and text.
      Canvas.Brush.Color = selected ? RGBColor(0, 120, 215) : color_;
      Canvas.Font.Color = selected ? clWhite : font_.Color;
      Canvas.FillRect(x, y, x + w, y + rowHeight_);
      Canvas.TextOut(x + 2, y + 2, Cells(c, r));
      unsigned state = (selected ? gdSelected : 0u) | (current && focused ? gdFocused : 0u);
      // The handler draws through Canvas over the grid's own painting of the cell, and it receives
      // the selected and focused flags.
      if (OnDrawCell) {
        CellRect rect{x, y, x + w, y + rowHeight_};
        Guard([&] { OnDrawCell(c, r, rect, state); });
      }
      // The focus frame is drawn after the handler, so the handler's drawing never covers it.
      if (current && focused) {
        QPainter p(&img);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(x, y, w - 1, rowHeight_ - 1);
      }
      // The font colour is restored because a selected cell, or the handler, may have changed it.
      Canvas.Font.Color = font_.Color;
      x += w;
    }
  }
  Canvas.Attach(nullptr, nullptr);
}

// The column under x; the last one also for a point past the columns.
int TStringGrid::ColumnAt(int x) const {
  // Example: with widths 64, 64 and 64, x = 100 stops at column 1. Any x of 128 or more gives
  // column 2, and a negative x gives column 0.
  int c = 0, acc = 0;
  for (; c < colCount_ - 1; ++c) {
    acc += colWidths_[static_cast<std::size_t>(c)];
    if (x < acc) break;
  }
  return c;
}

void TStringGrid::MouseClick(int x, int y, bool release) {
  if (release) {
    // The release clicks whenever it ends a press on a cell, wherever it
    // comes: the press has moved the current row, and the click puts the
    // rest of the window in step with it.
    if (!pressed_) return;
    pressed_ = false;
    if (OnClick) Guard([&] { OnClick(); });
    return;
  }
  // A press of its own: one whose release went elsewhere ends here.
  pressed_ = false;
  // A press above the rows or below the last row does nothing and leaves pressed_ false, so its
  // release does not click.
  int r = topRow_ + y / rowHeight_;
  if (y < 0 || r >= rowCount_) return;
  // row_ and col_ are set directly instead of through SetRow, so the press does not call OnClick;
  // the click comes on release.
  col_ = ColumnAt(x);
  row_ = r;
  CollapseSelection();
  pressed_ = true;
  EnsureVisible();
  Repaint();
}

TStringGrid::GridRect TStringGrid::Selection() const {
  return {std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_), std::max(row_, anchorRow_)};
}

void TStringGrid::SelectTo(int x, int y) {
  // A drag above the viewport aims one row above the top row. The row is clamped to the list.
  int r = std::clamp(topRow_ + (y < 0 ? -1 : y / rowHeight_), 0, rowCount_ - 1);
  int c = ColumnAt(x);
  // An anchor that has not moved needs no repaint.
  if (r == anchorRow_ && c == anchorCol_) return;
  anchorRow_ = r;
  anchorCol_ = c;
  Repaint();
}

void TStringGrid::SelectBy(int rows, int cols) {
  // The anchor stays inside the grid whatever the key repeat.
  anchorRow_ = std::clamp(anchorRow_ + rows, 0, rowCount_ - 1);
  anchorCol_ = std::clamp(anchorCol_ + cols, 0, colCount_ - 1);
  Repaint();
}

void TStringGrid::KeyMove(int delta) {
  int r = std::clamp(row_ + delta, 0, rowCount_ - 1);
  // At the first or last row there is no move and no click.
  if (r == row_) return;
  // SetRow calls OnClick without Guard, so the call is wrapped here.
  Guard([&] { SetRow(r); });
}

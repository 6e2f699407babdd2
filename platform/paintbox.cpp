// The paint box: a control's pixel buffer that the canvas draws into and
// the widget shows, and the mouse handlers of the field.
#include "platform/controls.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qtbridge.h"
#include "platform/text.h"
#include "platform/widgets.h"

// ---- TPaintBox ----

PaintWidget::PaintWidget(TPaintBox* box, QWidget* parent) : QWidget(parent), box_(box) {
  // The buffer covers the whole control, so the window beneath never needs
  // painting again for it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}
// Drawing while hidden was not on screen: showing paints the whole box.
void PaintWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  box_->Canvas.TakeDrawn();
}
void PaintWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  box_->ResizeBuffer();
}

namespace {
unsigned ShiftOf(QMouseEvent* e) {
  unsigned s = 0;
  if (e->modifiers() & Qt::ShiftModifier) s |= ssShift;
  if (e->modifiers() & Qt::AltModifier) s |= ssAlt;
  if (e->modifiers() & Qt::ControlModifier) s |= ssCtrl;
  if (e->buttons() & Qt::LeftButton) s |= ssLeft;
  if (e->buttons() & Qt::RightButton) s |= ssRight;
  if (e->buttons() & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
TMouseButton ButtonOf(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) return mbRight;
  if (e->button() == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}
}  // namespace

void PaintWidget::mousePressEvent(QMouseEvent* e) {
  if (box_->OnMouseDown) {
    auto b = ButtonOf(e);
    auto s = ShiftOf(e);
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Guard([&] { box_->OnMouseDown(b, s, x, y); });
  }
}
void PaintWidget::mouseMoveEvent(QMouseEvent* e) {
  if (box_->OnMouseMove) {
    auto s = ShiftOf(e);
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Guard([&] { box_->OnMouseMove(s, x, y); });
  }
}
void PaintWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (box_->OnMouseUp) {
    auto b = ButtonOf(e);
    auto s = ShiftOf(e);
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Guard([&] { box_->OnMouseUp(b, s, x, y); });
  }
}
void PaintWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends this in place of the second press. The program expects the
  // double click first and then that press, which the double click's mode
  // applies to. A double click is the left button's; with another button
  // the second press is a press like the first.
  if (e->button() == Qt::LeftButton && box_->OnDblClick) Guard([&] { box_->OnDblClick(); });
  mousePressEvent(e);
}

TPaintBox::TPaintBox(TControl* parent) {
  auto* w = new PaintWidget(this, nullptr);
  Init(w, parent);
  ResizeBuffer();
}
TPaintBox::~TPaintBox() = default;

void TPaintBox::ResizeBuffer() {
  auto* w = static_cast<PaintWidget*>(widget_);
  int width = std::max(1, w->width()), height = std::max(1, w->height());
  if (buffer_ && buffer_->width() == width && buffer_->height() == height) return;
  // What waits is drawn into the buffer it was meant for, as at once.
  Canvas.DrawDeferred();
  auto img = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  img->fill(Qt::white);
  if (buffer_) {
    QPainter p(img.get());
    p.drawImage(0, 0, *buffer_);
  }
  buffer_ = std::move(img);
  w->image_ = buffer_.get();
  // The box around all drawn since the last showing keeps the widget's
  // pending repaint one rectangle, however many cells a fill draws.
  Canvas.Attach(buffer_.get(), [this, w] {
    const TCanvas::Box b = Canvas.Drawn();
    w->update(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
  });
  Canvas.TakeDrawn();
}


// Controls that show and are clicked: labels, the progress bar, panels,
// bevels and speed buttons.
#include "platform/controls.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "platform/qtbridge.h"
#include "platform/text.h"
#include "platform/widgets.h"

// ---- Simple controls ----

TLabel::TLabel(TControl* parent) {
  auto* l = new QLabel;
  l->setTextFormat(Qt::PlainText);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetCover(l, Cover::Box);
  Init(l, parent);
}
void TLabel::SetCaption(std::string_view text) {
  caption_ = std::string(text);
  auto* l = static_cast<QLabel*>(widget_);
  l->setText(ToQ(text));
  // The box fits the text. A label on screen keeps the box it covered: the
  // label repaints it, and a box shrunk would hand the strip it left to the
  // window's paint handler (after clearing the field, the repaint would wipe
  // the mark just drawn on it).
  const QSize fit = l->sizeHint();
  if (l->isVisible()) l->resize(std::max(fit.width(), l->width()), std::max(fit.height(), l->height()));
  else l->resize(fit);
}
void TLabel::SetFontColor(TColor c) {
  font_.Color = c;
  SetFont(font_);
}

TProgressBar::TProgressBar(TControl* parent) {
  auto* p = new QProgressBar;
  p->setRange(0, 1000);
  p->setTextVisible(false);
  SetCover(p, Cover::Box);
  Init(p, parent);
}
void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, 0, 1000);
  if (OnPositionSet) OnPositionSet(v);
  if (v == position_) return;
  position_ = v;
  // The bar repaints itself at once when its value changes; a fill sets it
  // for every word it places, so the new value is shown at the next
  // dispatch of window events instead.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, widget_, [this] {
    pending_ = false;
    static_cast<QProgressBar*>(widget_)->setValue(position_);
  });
}

class PanelWidget : public QFrame {
 public:
  explicit PanelWidget(TPanel* p) : p_(p) {}
 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) p_->Click();
  }
 private:
  TPanel* p_;
};

TPanel::TPanel(TControl* parent) {
  auto* f = new PanelWidget(this);
  f->setFrameStyle(QFrame::Panel | QFrame::Raised);
  f->setAutoFillBackground(true);
  SetCover(f, Cover::Box);
  Init(f, parent);
}
void TPanel::SetColor(TColor c) {
  color_ = c;
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  widget_->setPalette(pal);
}
void TPanel::Click() {
  if (OnClick) Guard([&] { OnClick(); });
}

TBevel::TBevel(TControl* parent) {
  auto* f = new QFrame;
  f->setFrameStyle(QFrame::Box | QFrame::Raised);
  f->setAttribute(Qt::WA_TransparentForMouseEvents);
  Init(f, parent);
  f->lower();
}

class SpeedButtonWidget : public QToolButton {
 public:
  SpeedButtonWidget(TSpeedButton* b) : b_(b) { setFocusPolicy(Qt::NoFocus); setAutoRaise(false); }
 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QToolButton::mousePressEvent(e);
    if (b_->OnMouseDown) {
      TMouseButton mb = e->button() == Qt::RightButton ? mbRight
                        : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
      Guard([&] { b_->OnMouseDown(mb); });
    }
  }
 private:
  TSpeedButton* b_;
};

TSpeedButton::TSpeedButton(TControl* parent) {
  auto* b = new SpeedButtonWidget(this);
  QObject::connect(b, &QToolButton::clicked, [this] { Click(); });
  Init(b, parent);
}
void TSpeedButton::Click() {
  if (OnClick) Guard([&] { OnClick(); });
}
void TSpeedButton::SetCaption(std::string_view text) {
  static_cast<QToolButton*>(widget_)->setText(ToQ(text));
}
void TSpeedButton::SetGlyph(const std::function<void(TCanvas&)>& draw, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(ToQColor(clBtnFace));
  TCanvas c;
  c.Attach(&img, nullptr);
  draw(c);
  QImage masked = img.convertToFormat(QImage::Format_ARGB32);
  QRgb face = ToQRgb(clBtnFace);
  for (int y = 0; y < masked.height(); ++y)
    for (int x = 0; x < masked.width(); ++x)
      if (masked.pixel(x, y) == face) masked.setPixel(x, y, 0);
  auto* b = static_cast<QToolButton*>(widget_);
  b->setIcon(QIcon(QPixmap::fromImage(masked)));
  b->setIconSize(QSize(w, h));
}


// Controls and forms: placing, showing, fonts and colours, the window's
// own canvas, and the handlers a form delivers. When a window event runs
// which handler is decided in windowrules.cpp.
#include "platform/controls.h"

#include <QApplication>
#include <QPainter>

#include "platform/eventloop.h"
#include "platform/qtbridge.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "platform/x11.h"

// Qt gives a window with an empty title the program's name instead, on the
// window system's side; an empty caption must stay empty there too.
void EmptyNativeTitle(QWidget* w) {
  if (!w->testAttribute(Qt::WA_WState_Created)) return;  // done when it is made
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  auto atom = [c](const char* name) { return InternAtom(c, name); };
  const auto win = static_cast<xcb_window_t>(w->winId());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, 0, nullptr);
  xcb_flush(c);
}

// Marks a window as a tool bar of the program for the window manager, on
// the window system's side (Qt has no flag for it): openbox, for one, keeps
// the minimise box on every other kind of window, whatever the window asks.
static void NativeToolbarType(QWidget* w) {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  auto atom = [c](const char* name) { return InternAtom(c, name); };
  const auto win = static_cast<xcb_window_t>(w->winId());
  const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_TOOLBAR");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
  xcb_flush(c);
}

// ---- TControl ----

TControl::~TControl() = default;

void TControl::Init(QWidget* w, TControl* parent) {
  widget_ = w;
  if (parent) {
    w->setParent(parent->Widget());
    w->show();
  }
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
void TControl::SetLeft(int v) { widget_->move(v, widget_->y()); }
void TControl::SetTop(int v) { widget_->move(widget_->x(), v); }
void TControl::SetWidth(int v) { widget_->resize(v, widget_->height()); }
void TControl::SetHeight(int v) { widget_->resize(widget_->width(), v); }
void TControl::SetBounds(int l, int t, int w, int h) { widget_->setGeometry(l, t, w, h); }
void TControl::SetVisible(bool v) {
  visible_ = v;
  widget_->setVisible(v);
}
void TControl::SetHint(std::string_view hint) { widget_->setToolTip(ToQ(hint)); }
bool TControl::Focused() const { return widget_->hasFocus(); }
// Giving a control the focus also makes its window the active one again, so
// that typing goes on there after another window was shown. The request is
// made even when the window still counts as active: the activation of a
// window just shown may not have arrived yet.
void TControl::SetFocus() {
  QWidget* top = widget_->window();
  if (top->isVisible()) top->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}
void TControl::SetFont(const TFontSpec& f) {
  font_ = f;
  widget_->setFont(MakeQFont(f));
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::WindowText, ToQColor(f.Color));
  pal.setColor(QPalette::ButtonText, ToQColor(f.Color));
  pal.setColor(QPalette::Text, ToQColor(f.Color));
  widget_->setPalette(pal);
}

// ---- TForm ----

void FormWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  form_->DeliverResize();
}
TForm::TForm() {
  InstallEventRouting();
  auto* w = new FormWidget(this);
  w->setAutoFillBackground(true);
  Init(w, nullptr);
  visible_ = false;
  SetFont(TFontSpec{});
  SetColor(clBtnFace);
}

TCanvas& TForm::Canvas() {
  const QSize size(std::max(1, widget_->width()), std::max(1, widget_->height()));
  if (!canvasImage_ || canvasImage_->size() != size) {
    auto img = std::make_unique<QImage>(size, QImage::Format_RGB32);
    img->fill(widget_->palette().color(QPalette::Window));
    if (canvasImage_) {
      QPainter p(img.get());
      p.drawImage(0, 0, *canvasImage_);
    }
    canvasImage_ = std::move(img);
    canvas_.Attach(canvasImage_.get(), [this] {
      canvas_.TakeDrawn();
      if (!painting_) widget_->update();
    });
    canvas_.Font = font_;
  }
  return canvas_;
}

void TForm::SetCaption(std::string_view text) {
  caption_ = std::string(text);
  widget_->setWindowTitle(ToQ(text));
  if (caption_.empty()) EmptyNativeTitle(widget_);
}
void TForm::SetClientSize(int w, int h) { widget_->resize(w, h); }
void TForm::SetColor(TColor c) {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  widget_->setPalette(pal);
}
void TForm::SetMinClientSize(int w, int h) { widget_->setMinimumSize(w, h); }
void TForm::SetFixedSize(bool fixed) {
  if (fixed) widget_->setFixedSize(widget_->size());
}
// A tool window of fixed size: window managers that keep the minimise and
// maximise boxes whatever the window asks (openbox does) leave them off
// such a window.
void TForm::SetStaysOnTop() {
  widget_->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  widget_->setFixedSize(widget_->size());
  NativeToolbarType(widget_);
}
void TForm::SetBorderIcons(unsigned icons) {
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & biMinimize) f |= Qt::WindowMinimizeButtonHint;
  if (icons & biMaximize) f |= Qt::WindowMaximizeButtonHint;
  widget_->setWindowFlags(f);
}
void TForm::Close() { widget_->close(); }
bool TForm::IsActive() const { return widget_->isActiveWindow(); }
void TForm::Invalidate() { widget_->update(); }
void TForm::DeliverKeyDown(std::uint16_t key) { Guard([&] { FormKeyDown(key); }); }
bool TForm::DeliverKeyPress(char key) {
  Guard([&] { FormKeyPress(key); });
  return key != 0;
}
void TForm::DeliverResize() { Guard([&] { FormResize(); }); }
void TForm::DeliverActivate() { Guard([&] { FormActivate(); }); }
bool TForm::DeliverClose() {
  bool close = false;
  Guard([&] { close = FormClose(); });
  // The close box hides a window that the program may show again.
  if (close) visible_ = false;
  return close;
}

// ---- Screen cursor ----

TScreen Screen;

void TScreen::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  if (c == crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}


#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QExposeEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QThread>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <QScrollBar>
#include <QToolButton>

#include "platform/qtbridge.h"
#include "platform/text.h"
#include "platform/widgets.h"

namespace {

// Key preview: a form's key handlers see every key before the focused
// control, which receives it afterwards.
class KeyPreviewFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    // Qt hands a key first to the focused control and then, while each one
    // ignores it, to its parent in turn, up to the window: the same event
    // object each time. The form sees the key once, at the first of these;
    // a sighting of the event just handled at the parent of the widget that
    // last had it is that walk going on. Nothing else counts as a repeat:
    // the next press may be built at the same address (Qt makes key events
    // on the stack), and its release may come while the handler still runs
    // a dialog or a build, or never, so neither the address alone nor the
    // release can tell a new press from the walk of the old one.
    // Qt calls the application's filters from a list it walks by index, and
    // a filter installed meanwhile (a tooltip's, the first time one shows;
    // any other part of the program's) goes in at the front: the filter
    // that was running moves up one place and is called again at once with
    // the same event and receiver. That call is no new press and is let
    // through as the first was. It can come only until the receiver's own
    // filters run, which end the application's list.
    if (ev == passed_ && obj == passedTo_) return false;
    passed_ = nullptr;
    if (ev->type() == QEvent::KeyRelease) walking_ = nullptr;
    if (ev->type() != QEvent::KeyPress) return false;
    const bool swallowed = Filter(obj, ev);
    if (!swallowed) {
      passed_ = ev;
      passedTo_ = obj;
      obj->installEventFilter(&listEnd_);
    }
    return swallowed;
  }

 private:
  bool Filter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    if (ev == walking_ && lastReceiver_ && w == lastReceiver_->parentWidget()) {
      lastReceiver_ = w;
      if (w->isWindow()) walking_ = nullptr;  // the walk ends at the window
      return false;
    }
    walking_ = nullptr;
    bool swallowed = Deliver(w, ke);
    // Recorded after the handler returns: a dialog it opened takes keys of
    // its own meanwhile.
    if (!swallowed && !w->isWindow()) {
      walking_ = ev;
      lastReceiver_ = w;
    }
    return swallowed;
  }

  // Hands the key to the form's handlers; true when the form swallowed it.
  static bool Deliver(QWidget* w, QKeyEvent* ke) {
    // A combo box's open list is a window of its own; the keys typed there
    // still belong to the form that holds the combo box.
    QWidget* top = w->window();
    if (top->windowType() == Qt::Popup && qobject_cast<QComboBox*>(top->parentWidget()))
      top = top->parentWidget()->window();
    auto* fw = dynamic_cast<FormWidget*>(top);
    if (!fw || !fw->form_->KeyPreview) return false;
    std::uint16_t vk = 0;
    int k = ke->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) vk = static_cast<std::uint16_t>(VK_F1 + (k - Qt::Key_F1));
    else if (k == Qt::Key_Delete) vk = VK_DELETE;
    else if (k == Qt::Key_Backspace) vk = VK_BACK;
    else if (k == Qt::Key_Return || k == Qt::Key_Enter) vk = VK_RETURN;
    else if (k == Qt::Key_Escape) vk = VK_ESCAPE;
    else if (k == Qt::Key_Tab) vk = VK_TAB;
    else if (k == Qt::Key_Left) vk = VK_LEFT;
    else if (k == Qt::Key_Right) vk = VK_RIGHT;
    else if (k == Qt::Key_Up) vk = VK_UP;
    else if (k == Qt::Key_Down) vk = VK_DOWN;
    else if (k == Qt::Key_Space) vk = VK_SPACE;
    else if (k >= Qt::Key_0 && k <= Qt::Key_9) vk = static_cast<std::uint16_t>(k);
    else if (k >= Qt::Key_A && k <= Qt::Key_Z) vk = static_cast<std::uint16_t>(k);
    TForm* form = fw->form_;
    if (vk) form->DeliverKeyDown(vk);
    // The character the key makes, converted once to Windows-1251 here.
    char ch = 0;
    if (vk == VK_BACK) ch = 8;
    else if (vk == VK_RETURN) ch = 13;
    else if (vk == VK_ESCAPE) ch = 27;
    else if (!ke->text().isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      QChar q = ke->text().at(0);
      if (q.unicode() >= 32) {
        unsigned char b = UnicodeToCp1251(q.unicode());
        ch = static_cast<char>(b);
      }
    }
    return ch && !form->DeliverKeyPress(ch);
  }

  // Sees the press at its receiver once the application's filters are done.
  class ListEnd : public QObject {
   public:
    explicit ListEnd(KeyPreviewFilter* f) : f_(f) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      o->removeEventFilter(this);
      if (e == f_->passed_ && o == f_->passedTo_) f_->passed_ = nullptr;
      return false;
    }
   private:
    KeyPreviewFilter* f_;
  };
  const QEvent* passed_ = nullptr;  // the press let through last, and to whom
  const QObject* passedTo_ = nullptr;
  ListEnd listEnd_{this};
  const QEvent* walking_ = nullptr;  // the press whose walk to the window goes on
  QPointer<QWidget> lastReceiver_;     // the widget that had it last
};

}  // namespace

void InstallPaintThrottle();

void InstallEventRouting() {
  static KeyPreviewFilter* filter = nullptr;
  if (!filter && qApp) {
    filter = new KeyPreviewFilter;
    qApp->installEventFilter(filter);
    InstallPaintThrottle();
    // A window looks the same active or not, as on the original platform:
    // Qt repaints every widget whose colours differ between the two when
    // the activation changes, which would be a repaint of the forms'
    // surfaces that no window event asked for.
    QPalette p = QApplication::palette();
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto role = static_cast<QPalette::ColorRole>(r);
      p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
    }
    QApplication::setPalette(p);
  }
}

namespace {

// The window's paint boxes that are shown. PaintWidget has no meta-object
// of its own, so Qt's search by class would take every child widget.
std::vector<PaintWidget*> ShownPaintBoxes(QWidget* window) {
  std::vector<PaintWidget*> boxes;
  for (QWidget* child : window->findChildren<QWidget*>())
    if (auto* p = dynamic_cast<PaintWidget*>(child); p && p->isVisible()) boxes.push_back(p);
  return boxes;
}

// Qt gives a window with an empty title the program's name instead, on the
// window system's side; an empty caption must stay empty there too.
void EmptyNativeTitle(QWidget* w) {
  if (!w->testAttribute(Qt::WA_WState_Created)) return;  // done when it is made
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
  };
  const auto win = static_cast<xcb_window_t>(w->winId());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, 0, nullptr);
  xcb_flush(c);
}
}  // namespace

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

void FormWidget::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  form_->DeliverPaint(e->region());
  if (const QImage* img = form_->CanvasImage()) {
    QPainter p(this);
    p.drawImage(0, 0, *img);
  }
}
// A part of the window uncovered again is shown by Qt from its backing store,
// without a paint event; the window's paint handler must see it, as it sees
// any other repaint, since what it draws may have changed since (answers
// revealed without a redraw). So the uncovered region is repainted. The
// first exposure of a window just shown is painted whole anyway, and the
// request merges into that painting.
bool FormWidget::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Expose && o == windowHandle()) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion r = static_cast<QExposeEvent*>(e)->region();
    QT_WARNING_POP
    if (windowHandle()->isExposed() && !r.isEmpty()) RepaintSurface(r);
  }
  return false;
}
void FormWidget::RepaintSurface(const QRegion& r) {
  update(r);
  for (PaintWidget* p : ShownPaintBoxes(this)) p->update(r.translated(-p->mapTo(this, QPoint(0, 0))) & p->rect());
}

void SetCover(QWidget* w, Cover c) { w->setProperty("velkorCover", static_cast<int>(c)); }
bool CoversForm(const QWidget* w) {
  switch (static_cast<Cover>(w->property("velkorCover").toInt())) {
    case Cover::Box: return true;
    case Cover::Picture: {
      auto* l = qobject_cast<const QLabel*>(w);
      const QSize picture = l ? l->pixmap().size() : QSize();
      return picture.width() >= w->width() && picture.height() >= w->height();
    }
    case Cover::None: break;
  }
  return false;
}
void RepaintHeldSurfaces() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* fw = dynamic_cast<FormWidget*>(w); fw && !fw->pendingPaint_.isEmpty()) {
      fw->RepaintSurface(fw->pendingPaint_);
      fw->pendingPaint_ = QRegion();
    }
}
void FormWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (form_->Caption().empty()) EmptyNativeTitle(this);
  if (windowHandle() && windowHandle() != watched_) {
    watched_ = windowHandle();
    watched_->installEventFilter(this);
  }
}
void FormWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  form_->DeliverResize();
}
// A close the main window's handler accepts ends the program: every other
// window goes with it and the message loop ends, even while a secondary
// window is still shown (Qt alone would go on until the last one closed).
// A command whose loop is dispatching events finishes first; the message
// loop then ends when it returns.
void FormWidget::closeEvent(QCloseEvent* e) {
  if (!form_->DeliverClose()) {
    e->ignore();
    return;
  }
  e->accept();
  if (form_ != Application.MainForm) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* fw = dynamic_cast<FormWidget*>(w); fw && fw != this && fw->isVisible()) fw->form_->Hide();
  // Outside a running loop there is nothing to end (and Qt would keep the
  // request for the next modal dialog's loop).
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}
// The program's active window, as its windows' activation handlers count
// it: one of its forms, or null while one of its message boxes is (they are
// windows of the program too). Qt's file, colour and print dialogs and other
// programs' windows do not count, so coming back from them activates
// nothing; coming back from another window of the program does.
namespace {
TForm* g_activeForm = nullptr;

class ProgramWindowWatcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) g_activeForm = nullptr;
    return false;
  }
};
}  // namespace

void WatchAsProgramWindow(QWidget* w) {
  static ProgramWindowWatcher* watcher = new ProgramWindowWatcher;
  w->installEventFilter(watcher);
}

// A window the program hides (closed, hidden) is no longer the active one:
// showing it again activates it anew. Minimised and restored by the user
// (Qt's spontaneous hide and show), it stays what it was, as on a switch to
// another program and back: no active form has changed.
void FormWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous() && g_activeForm == form_) g_activeForm = nullptr;
}

void FormWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) form_->Activated();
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

TForm::~TForm() {
  if (g_activeForm == this) g_activeForm = nullptr;
  delete widget_;
}

void TForm::Activated() {
  if (g_activeForm == this) return;
  g_activeForm = this;
  DeliverActivate();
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
void TForm::SetStaysOnTop() {
  widget_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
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
// Showing a window makes it the program's active window at once, before it
// is first painted, as the original platform does; the window system's own
// activation follows later and then changes nothing.
void TForm::ShowModeless() {
  Activated();
  SetVisible(true);
  widget_->raise();
  widget_->activateWindow();
}

void TForm::ShowCentred() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    widget_->move(area.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
  }
  Activated();
  SetVisible(true);
  widget_->raise();
  widget_->activateWindow();
}

void TForm::DeliverKeyDown(std::uint16_t key) { Guard([&] { FormKeyDown(key); }); }
bool TForm::DeliverKeyPress(char key) {
  Guard([&] { FormKeyPress(key); });
  return key != 0;
}
// When a form's paint handler runs. The handler redraws the whole field, so
// the region only decides whether it runs, never what it draws:
//
//   window event                                 FormPaint of the form
//   -------------------------------------------  -------------------------
//   the form shown, uncovered or resized         runs
//   a label, image, bevel, paint box or speed    runs (the control has no
//     button shown, hidden, moved or redrawn       window; its box is the
//                                                  form's surface)
//   a panel, the word list, an edit, a combo or  does not run: the control
//     check box, the progress bar redrawn          paints itself
//   a paint box's canvas drew                    does not run: the screen
//                                                  shows the drawing at once
//   any of these during a pause without events   runs after the pause
//
// A part of the region counts only where it is the form's own surface: not
// under a shown windowed control, nor under a shown opaque graphic control
// (a label, which fills its box; an image whose picture covers its box).
QRegion FormSurface(QWidget* form, QRegion region) {
  for (QObject* o : form->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow() && c->isVisible() && CoversForm(c)) region -= c->geometry();
  }
  return region;
}

void TForm::DeliverPaint(const QRegion& region) {
  const QRegion surface = FormSurface(widget_, region);
  if (surface.isEmpty()) return;
  if (EventsPaused()) {
    static_cast<FormWidget*>(widget_)->pendingPaint_ += surface;
    return;
  }
  if (canvasImage_) canvasImage_->fill(widget_->palette().color(QPalette::Window));
  painting_ = true;
  Guard([&] { FormPaint(); });
  painting_ = false;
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

// ---- TPaintBox ----

PaintWidget::PaintWidget(TPaintBox* box, QWidget* parent) : QWidget(parent), box_(box) {
  // The buffer covers the whole control, so the window beneath never needs
  // painting again for it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}
// The widget shows the buffer. Its repaint has two causes: the canvas drew
// (the buffer changed, which the screen shows at once and which is no
// repaint of the window), and the window system or a control laid over the
// field asking for the box to be painted again (shown, uncovered, resized, a
// picture over it hidden). Only the second is a repaint of the window that
// its paint handler sees, for the part of the region the canvas did not
// just draw.
void PaintWidget::paintEvent(QPaintEvent* e) {
  const TCanvas::Box d = box_->Canvas.TakeDrawn();
  const QRegion outside = e->region() - QRect(d.x1, d.y1, d.x2 - d.x1, d.y2 - d.y1);
  if (!outside.isEmpty())
    if (auto* fw = dynamic_cast<FormWidget*>(window())) fw->form_->DeliverPaint(outside.translated(mapTo(fw, QPoint(0, 0))));
  QPainter p(this);
  if (image_) p.drawImage(0, 0, *image_);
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

TEdit::TEdit(TControl* parent) {
  auto* e = new QLineEdit;
  QObject::connect(e, &QLineEdit::textChanged, [this] {
    if (OnChange) Guard([&] { OnChange(); });
  });
  SetCover(e, Cover::Box);
  Init(e, parent);
}
void TEdit::SetText(std::string_view text) { static_cast<QLineEdit*>(widget_)->setText(ToQ(text)); }
std::string TEdit::Text() const { return FromQ(static_cast<QLineEdit*>(widget_)->text()); }
char32_t TEdit::FirstCharOutsideCodePage() const {
  return FirstNotInCp1251(static_cast<QLineEdit*>(widget_)->text());
}
void TEdit::SetColor(TColor c) {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  widget_->setPalette(pal);
}

namespace {
// The designs give combo boxes the narrow arrow button of the classic
// platform: Qt's is about twice as wide, and in a box 41 pixels wide it would
// leave too little room for a number of four digits.
class NarrowArrowStyleImpl : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    if (cc != CC_ComboBox) return QProxyStyle::subControlRect(cc, opt, sc, w);
    constexpr int kArrow = 12, kFrame = 2;
    const QRect r = opt->rect;
    switch (sc) {
      case SC_ComboBoxArrow:
        return visualRect(opt->direction, r, QRect(r.right() - kArrow + 1, r.top(), kArrow, r.height()));
      case SC_ComboBoxEditField:
        return visualRect(opt->direction, r,
                          QRect(r.left() + kFrame, r.top() + kFrame, r.width() - kArrow - kFrame, r.height() - 2 * kFrame));
      default:
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
  }
};
QStyle& NarrowArrowStyle() {
  static NarrowArrowStyleImpl* style = new NarrowArrowStyleImpl;
  return *style;
}
}  // namespace

TComboBox::TComboBox(TControl* parent) {
  auto* c = new QComboBox;
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setStyle(&NarrowArrowStyle());
  c->lineEdit()->setTextMargins(0, 0, 0, 0);
  QObject::connect(c, &QComboBox::editTextChanged, [this] {
    if (OnChange) Guard([&] { OnChange(); });
  });
  SetCover(c, Cover::Box);
  Init(c, parent);
}
void TComboBox::SetItems(const std::vector<std::string>& items) {
  auto* c = static_cast<QComboBox*>(widget_);
  QSignalBlocker block(c);
  QString keep = c->currentText();
  c->clear();
  for (const auto& s : items) c->addItem(ToQ(s));
  c->setEditText(keep);
}
void TComboBox::SetText(std::string_view text) { static_cast<QComboBox*>(widget_)->setEditText(ToQ(text)); }
std::string TComboBox::Text() const { return FromQ(static_cast<QComboBox*>(widget_)->currentText()); }
void TComboBox::SetColor(TColor c) {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  pal.setColor(QPalette::Button, ToQColor(c));
  widget_->setPalette(pal);
}

// Two arrow buttons stacked, as the classic up-down control.
class UpDownWidget : public QWidget {
 public:
  explicit UpDownWidget(TUpDown* u) : u_(u) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(up_, &QToolButton::clicked, [this] { u_->Step(+1); });
    QObject::connect(down_, &QToolButton::clicked, [this] { u_->Step(-1); });
  }
 protected:
  void resizeEvent(QResizeEvent*) override {
    int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
  }
 private:
  TUpDown* u_;
  QToolButton *up_, *down_;
};

TUpDown::TUpDown(TControl* parent) {
  auto* u = new UpDownWidget(this);
  SetCover(u, Cover::Box);
  Init(u, parent);
}
void TUpDown::SetRange(int lo, int hi) {
  min_ = lo;
  max_ = hi;
  position_ = std::clamp(position_, lo, hi);
}
void TUpDown::SetPosition(int v) { position_ = std::clamp(v, min_, max_); }
void TUpDown::Step(int delta) {
  // The position the click leads to is fixed before the handler runs, so a
  // handler that moves the position itself does not make it move twice.
  const int target = std::clamp(position_ + delta, min_, max_);
  bool allow = true;
  if (OnChanging) {
    Guard([&] { allow = OnChanging(delta); });
  }
  if (allow) position_ = target;
}

TCheckBox::TCheckBox(TControl* parent) {
  auto* c = new QCheckBox;
  c->setFocusPolicy(Qt::StrongFocus);  // a click gives it the focus, as a button's does
  QObject::connect(c, &QCheckBox::clicked, [this] {
    if (OnClick) Guard([&] { OnClick(); });
  });
  SetCover(c, Cover::Box);
  Init(c, parent);
}
void TCheckBox::SetCaption(std::string_view text) { static_cast<QCheckBox*>(widget_)->setText(ToQ(text)); }
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(widget_)->isChecked(); }
void TCheckBox::SetChecked(bool v) { static_cast<QCheckBox*>(widget_)->setChecked(v); }

// ---- Screen cursor ----

TScreen Screen;

void TScreen::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  if (c == crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

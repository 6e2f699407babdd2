// The window rules of the platform the program was written for, kept in
// one place: which handler a window event runs, on which form, and when.
//
//   rule             window event                       handler (form)
//   ---------------  ---------------------------------  ----------------------
//   key preview      a key pressed in any control        FormKeyDown, then
//                    (or in a combo box's open list)      FormKeyPress of the
//                                                         control's form, once
//                                                         per press, before the
//                                                         control has it
//   repaint          a part of a form's own surface      FormPaint of that form
//                    to paint again (see "Repaints")
//   closing          the close box, Close()              FormClose; the main
//                                                         window's ends the
//                                                         program
//   activation       the program's active form changes   FormActivate of the
//                    (showing a form, a click into it;    form that became
//                    not minimise and restore, nor a      active
//                    switch to another program and back)
//   page hand-over   a page given to the browser         none: the keyboard
//                                                         stays with the
//                                                         program (see
//                                                         pagehandover.cpp)
#include "platform/controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "platform/eventloop.h"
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

}  // namespace

// ---- Repaints ----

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

// The widget shows the buffer. Its repaint has two causes: the canvas drew
// (the buffer changed, which the screen shows at once and which is no
// repaint of the window), and the window system or a control laid over the
// field asking for the box to be painted again (shown, uncovered, resized, a
// picture over it hidden). Only the second is a repaint of the window that
// its paint handler sees, for the part of the region the canvas did not
// just draw.
void PaintWidget::paintEvent(QPaintEvent* e) {
  box_->Canvas.DrawDeferred();
  const TCanvas::Box d = box_->Canvas.TakeDrawn();
  const QRegion outside = e->region() - QRect(d.x1, d.y1, d.x2 - d.x1, d.y2 - d.y1);
  if (!outside.isEmpty())
    if (auto* fw = dynamic_cast<FormWidget*>(window())) fw->form_->DeliverPaint(outside.translated(mapTo(fw, QPoint(0, 0))));
  box_->Canvas.DrawDeferred();
  QPainter p(this);
  if (image_) p.drawImage(0, 0, *image_);
}

// ---- Closing ----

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
// ---- Activation ----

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

// A form gone is no longer the active one.
TForm::~TForm() {
  if (g_activeForm == this) g_activeForm = nullptr;
  delete widget_;
}

void TForm::Activated() {
  if (g_activeForm == this) return;
  g_activeForm = this;
  DeliverActivate();
}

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

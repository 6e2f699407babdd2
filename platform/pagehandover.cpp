// The page hand-over: a page or a file given to the default browser while
// the keyboard stays with the program, and on X11 the keeper that takes the
// activation back from a browser window that grabs it.
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <set>
#include <unistd.h>

#include "platform/controls.h"
#include "platform/text.h"
#include "platform/x11.h"

namespace {

// The window ids of a property of the root window holding windows
// (_NET_CLIENT_LIST, _NET_ACTIVE_WINDOW); empty without a window manager
// that keeps it.
std::vector<std::uint32_t> RootWindows(const char* name) {
  std::vector<std::uint32_t> ids;
  xcb_connection_t* c = X11Connection();
  if (!c) return ids;
  const xcb_atom_t atom = InternAtom(c, name, true);
  if (atom == XCB_ATOM_NONE) return ids;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    ids.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return ids;
}

// Every window on the desktop now: the window manager's list, and the
// program's own windows (on a desktop without such a list, these alone).
std::set<quint64> WindowsNow() {
  std::set<quint64> ids;
  for (std::uint32_t id : RootWindows("_NET_CLIENT_LIST")) ids.insert(id);
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle()) ids.insert(w->winId());
  return ids;
}

// The active window once the activation has left the program's widgets, or
// 0 when it is not known.
quint64 ActiveWindowNow() {
  if (QWindow* w = QGuiApplication::focusWindow()) return w->winId();
  const std::vector<std::uint32_t> active = RootWindows("_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active[0];
}

// The desktop is asked not to activate the browser (below), but not every
// one honours it, and a browser may raise its window itself once it has
// loaded the page. So for a while after each hand-over the window that was
// active keeps watch: when the activation leaves the program for a window
// that appeared after the hand-over, the window takes it back, as often as
// that happens within the watch; Qt then gives the focus to the control
// that had it. When the activation goes to a window that was there before
// (the user's own choice), or to another window of the program, it is left
// there and the watch ends.
class ActivationKeeper : public QObject {
 public:
  static constexpr int kWatchMs = 10000;  // a browser's cold start
  static constexpr int kSettleMs = 50;    // a move between own windows passes through none

  void Watch() {
    window_ = QApplication::activeWindow();
    if (!window_) return;
    if (!connected_) {
      connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { Changed(); });
      connected_ = true;
    }
    before_ = WindowsNow();
    since_.start();
  }

 private:
  void Changed() {
    if (!window_ || !since_.isValid()) return;
    if (since_.elapsed() > kWatchMs) {
      since_.invalidate();
      return;
    }
    QTimer::singleShot(kSettleMs, this, [this] {
      if (!window_ || !since_.isValid() || QApplication::activeWindow()) return;
      const quint64 active = ActiveWindowNow();
      if (!active || before_.count(active)) {
        since_.invalidate();
        return;
      }
      // A window the user has just minimised stays so.
      if (window_->isVisible() && !window_->isMinimized()) window_->activateWindow();
    });
  }

  QPointer<QWidget> window_;
  std::set<quint64> before_;
  QElapsedTimer since_;
  bool connected_ = false;
};

}  // namespace

namespace {
int g_onceDepth = 0;
std::set<QString> g_openedOnce;  // the pages handed over within that scope
}  // namespace

OnePagePerSelection::OnePagePerSelection() { ++g_onceDepth; }
OnePagePerSelection::~OnePagePerSelection() {
  if (--g_onceDepth == 0) g_openedOnce.clear();
}

// The hand-over carries the desktop's startup-notification hint with a user
// time of 0 (xdg-open passes it on to the browser), which window managers
// with focus-stealing prevention read as "do not activate".
void ShellOpen(std::string_view path) {
  static ActivationKeeper* keeper = new ActivationKeeper;
  const QString p = QFileInfo(QString::fromStdString(Cp1251ToUtf8(path))).absoluteFilePath();
  if (g_onceDepth > 0 && !g_openedOnce.insert(p).second) return;
  keeper->Watch();
  static int launches = 0;
  const QByteArray id = "velkor-" + QByteArray::number(static_cast<qint64>(getpid())) + "-" +
                        QByteArray::number(++launches) + "_TIME0";
  const QByteArray had = qgetenv("DESKTOP_STARTUP_ID");
  const bool hadId = qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID");
  qputenv("DESKTOP_STARTUP_ID", id);
  QDesktopServices::openUrl(QUrl::fromLocalFile(p));
  if (hadId) qputenv("DESKTOP_STARTUP_ID", had);
  else qunsetenv("DESKTOP_STARTUP_ID");
}

/*
 * Helpers shared by the test suites. ScratchFolder gives each test its own working and start
 * folder. ModalAnswerer answers message boxes and file dialogs from a queue on a 20 ms timer.
 * Other helpers send keys and text, and run the event loop for a time or until it settles. The
 * rest grab the screen, guard process state (environment, file size limit, a forked process
 * holding the start-folder lock) and query the X server's window manager. main picks the platform
 * and creates the one Form1 that every test shares.
 */
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QScreen>
#include <QThread>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>

#include "mainwindow/otherforms.h"
#include "mainwindow/program.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "platform/eventloop.h"
#include "platform/x11.h"

namespace {
std::string g_root;
}

// The process id and a counter make the name unique across runs and across folders within one run.
// Leftovers are removed first, and a data subfolder is created for the dictionary files that tests
// write.
ScratchFolder::ScratchFolder() {
  static int counter = 0;
  QString base = QDir::tempPath() + "/velkor-test-" + QString::number(QCoreApplication::applicationPid()) +
                 "-" + QString::number(++counter);
  QDir(base).removeRecursively();
  QDir().mkpath(base + "/data");
  path_ = base.toStdString();
  StartDir = Utf8ToCp1251(path_);
  QDir::setCurrent(base);
}

// Leaves the folder before removing it, so the working directory never points into a deleted
// folder.
ScratchFolder::~ScratchFolder() {
  QDir::setCurrent(QDir::tempPath());
  QDir(QString::fromStdString(path_)).removeRecursively();
}

// Any missing parent folders are created, and binary mode keeps bytes such as '\0' exactly as
// given.
void ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::string full = path_ + "/" + relative;
  QDir().mkpath(QFileInfo(QString::fromStdString(full)).absolutePath());
  std::ofstream f(full, std::ios::binary);
  f << bytes;
}

// A file that cannot be opened gives an empty string.
std::string ScratchFolder::Read(const std::string& relative) const {
  std::ifstream f(path_ + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool ScratchFolder::Exists(const std::string& relative) const {
  return QFileInfo::exists(QString::fromStdString(path_ + "/" + relative));
}

// Each poll that finds a modal window adds 20 to the wait. With a timeout of 1000, an unanswered
// window fails after about 50 polls.
ModalAnswerer::ModalAnswerer(int timeoutMs) : timer_(new QTimer), timeout_(timeoutMs) {
  QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
  timer_->start(20);
}

// The timer has no parent, so it is deleted here.
ModalAnswerer::~ModalAnswerer() {
  timer_->stop();
  delete timer_;
}

// Actions are consumed front first, one for each modal window. The file flag keeps file-dialog
// answers apart from message-box answers, and a key action carries a key code instead of a button
// text.
void ModalAnswerer::Press(const QString& button) { actions_.push_back({false, button}); }
void ModalAnswerer::FileName(const QString& name) { actions_.push_back({true, name}); }
void ModalAnswerer::Key(int qtKey) { actions_.push_back({false, QString(), qtKey}); }

// Repeats a program start's repair step: change to StartDir, take the start-folder lock, restore
// unfinished saves, then release the lock.
std::vector<KeptBackup> RepairAsAStartWould() {
  ChDir(StartDir);
  EXPECT_EQ(LockStartFolder(), StartFolderLock::Taken);
  std::vector<KeptBackup> kept = RestoreUnfinishedSaves();
  UnlockStartFolder();
  return kept;
}

// After the header line come four sizes, then the fields joined with no separators; the reader
// splits the fields by those sizes. For example, "/s", "/a", "x" and "yz" give "2 2 1 2".
std::string CutOffSaveBackup(const std::string& startFolder, const std::string& path, const std::string& old,
                             const std::string& fresh) {
  return "Velkor: old and new bytes of a file whose save did not finish, 2\n" +
         std::to_string(startFolder.size()) + " " + std::to_string(path.size()) + " " +
         std::to_string(old.size()) + " " + std::to_string(fresh.size()) + "\n" + startFolder + path + old + fresh;
}

std::string FirstVersionBackup(const std::string& path, const std::string& old) {
  return "Velkor: old bytes of a file whose save did not finish\n" + std::to_string(path.size()) + "\n" + path + old;
}

// When realpath fails, such as for a missing file, the path comes back unchanged.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string out = real ? real : path;
  std::free(real);
  return out;
}

// Records whether the variable was set at all, so the destructor can unset it instead of leaving
// it empty.
StateFolderAt::StateFolderAt(const std::string& folder) {
  const char* s = std::getenv("XDG_STATE_HOME");
  had_ = s != nullptr;
  saved_ = s ? s : "";
  ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

StateFolderAt::~StateFolderAt() {
  if (had_) ::setenv("XDG_STATE_HOME", saved_.c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

// Forks a child that enters the folder, takes the start-folder lock, sends 'l' through the pipe
// and sleeps until killed. If the child fails, it exits, the pipe closes, the read returns 0 and
// locked_ stays false.
CopyRunningIn::CopyRunningIn(const std::string& folder) {
  int up[2];
  if (::pipe(up) != 0) return;
  // Flushed before forking, so output still buffered is not written a second time by the child.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(up[0]);
    if (::chdir(folder.c_str()) != 0 || LockStartFolder() != StartFolderLock::Taken) ::_exit(1);
    const char c = 'l';
    if (::write(up[1], &c, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  ::close(up[1]);
  pollfd p{up[0], POLLIN, 0};
  char c = 0;
  // Waits at most 20 s for the child's byte.
  locked_ = ::poll(&p, 1, 20000) == 1 && ::read(up[0], &c, 1) == 1 && c == 'l';
  ::close(up[0]);
}

// SIGKILL, then waitpid reaps the child. Setting pid_ to -1 makes any later Kill do nothing, as
// does a failed fork.
void CopyRunningIn::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Only the soft limit is lowered. With SIGXFSZ ignored, a write past the limit fails with an error
// instead of ending the process.
FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  saved_ = limit.rlim_cur;
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

// Puts back both the earlier soft limit and the earlier signal handler.
FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = saved_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, savedHandler_);
}

std::vector<std::string> NamesEndingWith(const std::string& folder, const std::string& ending) {
  std::vector<std::string> out;
  // Hidden and system files are listed too, and the names are sorted.
  for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (n.endsWith(QString::fromStdString(ending))) out.push_back(n.toStdString());
  return out;
}

void ModalAnswerer::Poll() {
  QWidget* w = QApplication::activeModalWidget();
  // With no modal window open the wait count resets, so the timeout measures only consecutive
  // polls that see a window.
  if (!w) { waited_ = 0; return; }
  // last_ is the window already answered; while it closes, polls neither answer it again nor count
  // time.
  if (w == last_) return;  // already answered, still closing
  waited_ += 20;
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    if (!actions_.empty() && !actions_.front().file) {
      Texts.push_back(box->text().toStdString());
      Titles.push_back(box->windowTitle().toStdString());
      QString want = actions_.front().value;
      const int key = actions_.front().key;
      actions_.erase(actions_.begin());
      // The key goes to the box's focused widget, or to the box itself when nothing in it has the
      // focus.
      if (key != 0) {
        last_ = w;
        ++Answered;
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, static_cast<Qt::Key>(key));
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        // '&' is removed so that the mnemonic "&OK" matches "OK".
        if (b->text().remove('&') == want) { last_ = w; ++Answered; b->click(); return; }
      }
      // Rejecting the box records the failure without leaving the test waiting on the window.
      ADD_FAILURE() << "no button " << want.toStdString() << " in box: " << box->text().toStdString();
      last_ = w;
      box->reject();
      return;
    }
  } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
    if (!actions_.empty() && actions_.front().file) {
      // The dialog selects the file it proposes; a name typed before its
      // name field has the focus leaves that selection standing, and the
      // dialog then returns the proposed file. So wait for the focus, as a
      // user's typing would.
      auto* field = dlg->findChild<QLineEdit*>("fileNameEdit");
      // Once the timeout has passed, it goes ahead even without the focus.
      if (field && !field->hasFocus() && waited_ < timeout_) return;
      QString name = actions_.front().value;
      actions_.erase(actions_.begin());
      last_ = w;
      ++Answered;
      // Names records the name the dialog proposed, read before it is replaced.
      Names.push_back(field ? field->text().toStdString() : std::string());
      // An empty name cancels the dialog.
      if (name.isEmpty()) { dlg->reject(); return; }
      if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) {
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
      } else {
        dlg->selectFile(name);
        // Queued so that accept runs after this poll has returned.
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
      }
      return;
    }
  }
  // The window's text is kept in Texts and the window is closed, so the test can go on.
  if (waited_ >= timeout_) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ADD_FAILURE() << "an unanswered modal window: " << w->windowTitle().toStdString()
                  << (box ? ": " + box->text().toStdString() : std::string());
    if (box) Texts.push_back(box->text().toStdString());
    last_ = w;
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  }
}

namespace {
QWidget* KeyTarget() {
  QWidget* w = QApplication::focusWidget();
  // Falls back to the main window when nothing has the focus.
  return w ? w : Form1->Widget();
}
}  // namespace

void PressKey(int qtKey, Qt::KeyboardModifiers mods) {
  QTest::keyClick(KeyTarget(), static_cast<Qt::Key>(qtKey), mods);
}

void TypeText(const QString& text) {
  for (QChar ch : text) {
    // Key code 0 with the character as text, so widgets receive it as typed text; each character
    // gets a press and then a release.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(KeyTarget(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(KeyTarget(), &release);
  }
}

void ShowMainWindow() {
  QWidget* w = Form1->Widget();
  w->show();
  w->raise();
  w->activateWindow();
  // On an X server the window manager decides; elsewhere nobody would.
  if (OnX11()) {
    // Bounded generously: a busy machine only makes it slower.
    if (!QTest::qWaitForWindowExposed(w, 10000) || !QTest::qWaitForWindowActive(w, 10000))
      std::fprintf(stderr, "the main window did not become active\n");
  }
  else QApplication::setActiveWindow(w);
  // Lets the events of showing and activating the window run.
  Pump(20);
}

std::string SourceDir() { return VELKOR_SOURCE_DIR; }

std::string AssetBytes(const std::string& relative) {
  std::ifstream f(SourceDir() + "/assets/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// File URLs reach Open and are recorded instead of being opened; the destructor removes the
// handler.
UrlRecorder::UrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
UrlRecorder::~UrlRecorder() { QDesktopServices::unsetUrlHandler("file"); }
void UrlRecorder::Open(const QUrl& url) { Urls.push_back(url); }

void Pump(int ms) {
  // Until a timer started now has run out, not for so much wall time: the
  // timers due before it have all had their turn by then, also when the
  // machine gave this process no time for a while.
  QObject context;
  // The timer fires inside the loop, which also keeps WaitForMoreEvents from blocking forever.
  // context owns the connection, so the lambda cannot run after Pump returns.
  bool due = false;
  QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&due] { due = true; });
  while (!due) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void Settle() {
  // Runs what is pending until a pass finds nothing (a repeating timer may
  // keep it busy: bounded). An X server answers in its own time, so there
  // the loop also runs for a moment for what it may still send (exposures,
  // activation) and is then drained again.
  QAbstractEventDispatcher* d = QThread::currentThread()->eventDispatcher();
  auto drain = [d] {
    QElapsedTimer t;
    t.start();
    // Each pass first delivers posted events. The drain ends when a pass processes nothing, or
    // after 1 s.
    QCoreApplication::sendPostedEvents();
    while (d->processEvents(QEventLoop::AllEvents) && t.elapsed() < 1000) QCoreApplication::sendPostedEvents();
  };
  drain();
  // Repaints held back while a command dispatched reach the screen when
  // their timer runs out, a fraction of a second later.
  // Bounded generously: their timer releases them.
  QElapsedTimer held;
  held.start();
  while (RepaintsHeld() && held.elapsed() < 10000) Pump(10);
  drain();
  if (OnX11()) {
    Pump(80);
    drain();
  }
}

QImage OnScreen(QWidget* w) {
  QWidget* top = w->window();
  // Grabbed from the top-level window at the widget's offset, so the image shows whatever covers
  // the widget there, such as labels over a chart.
  const QPoint at = w->mapTo(top, QPoint(0, 0));
  return top->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

unsigned ScreenPixel(QWidget* w, int x, int y) {
  QWidget* top = w->window();
  const QPoint at = w->mapTo(top, QPoint(x, y));
  const QRgb p = top->screen()->grabWindow(top->winId(), at.x(), at.y(), 1, 1).toImage().pixel(0, 0);
  // Red goes in the low byte, the layout the tests compare with TColor values: pure blue (0, 0,
  // 255) gives 0xFF0000.
  return static_cast<unsigned>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

bool RunProgram(const std::function<void()>& atStart, int limitMs) {
  // These forms are put back into the globals after ProgramMain returns, whatever it left in them.
  TForm1* testWindow = Form1;
  TForm2* testPalette = Form2;
  TForm3* testAdverts = Form3;
  TForm4* testStatistics = Form4;
  TForm5* testCorrection = Form5;
  // Hidden so that the probe, which waits for Form1 to be visible, does not take the test's window
  // for the program's.
  testWindow->Widget()->hide();
  bool ran = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // The probe fires at most once, when no modal window is open, Form5 exists and Form1 shows. It
    // runs atStart and then closes Form1.
    if (ran || QApplication::activeModalWidget() || !Form5 || !Form1->Visible()) return;
    ran = true;
    atStart();
    Form1->Close();
  });
  probe.start(50);
  QTimer limit;
  limit.setSingleShot(true);
  bool limitHit = false;
  QObject::connect(&limit, &QTimer::timeout, [&] {
    limitHit = true;
    // exit(), not quit(): quit asks the windows to close, which a refused
    // close would cancel.
    QApplication::exit(0);
  });
  limit.start(limitMs);
  ProgramMain();
  probe.stop();
  limit.stop();
  Form1 = testWindow;
  Application.MainForm = testWindow;
  Form2 = testPalette;
  Form3 = testAdverts;
  Form4 = testStatistics;
  Form5 = testCorrection;
  EXPECT_TRUE(ran);
  // True when the program ended before the limit.
  return !limitHit;
}

namespace {
// The offscreen platform warns about window hints it ignores; that noise
// would hide the tests' own output.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  // The three known messages are dropped; a fatal message is still printed before the process
  // aborts.
  if (msg.contains("propagateSizeHints") || msg.contains("does not support raise") ||
      msg.contains("XDG_RUNTIME_DIR"))
    return;
  std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
  if (type == QtFatalMsg) std::abort();
}
}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  // ctest chooses the platform (offscreen, or xcb for the X server runs).
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VELKOR_NO_SOUND", "1");
  // Backups of saves written in place go to a state folder of this run,
  // never to the state folder of the user running the tests.
  const QString state = QDir::tempPath() + "/velkor-test-state-" + QString::number(QCoreApplication::applicationPid());
  qputenv("XDG_STATE_HOME", state.toUtf8());
  QApplication app(argc, argv);
  Application.Title = "Velkor";
  ::testing::InitGoogleTest(&argc, argv);
  // Created after gtest's setup. Every test then shares this main window, and it is deleted after
  // all tests have run.
  Form1 = new TForm1;
  Application.MainForm = Form1;
  int rc = RUN_ALL_TESTS();
  QDir(state).removeRecursively();
  delete Form1;
  return rc;
}

bool WindowManagerCaughtUp() {
  if (!OnX11()) {
    Settle();
    return true;
  }
  // Creates a 10 by 10 window that is never shown and asks the window manager, through the root
  // window, for its frame extents. Once _NET_FRAME_EXTENTS appears, the window manager has reached
  // this request.
  xcb_connection_t* c = X11Connection();
  const xcb_atom_t request = InternAtom(c, "_NET_REQUEST_FRAME_EXTENTS"), extents = InternAtom(c, "_NET_FRAME_EXTENTS");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = request;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
  bool answered = false;
  QElapsedTimer t;
  t.start();
  while (!answered && t.elapsed() < 10000) {
    // Asks for up to four 32-bit values, the left, right, top and bottom extents.
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_ANY, 0, 4), nullptr);
    answered = r && r->type != XCB_ATOM_NONE;
    std::free(r);
    if (!answered) Pump(10);
  }
  xcb_destroy_window(c, w);
  xcb_flush(c);
  // Settles afterwards for whatever the window manager sent in the meantime.
  Settle();
  return answered;
}

std::vector<unsigned> StackingOrder() {
  std::vector<unsigned> order;
  // Empty when not on X11, or when the window manager did not answer within its bound.
  if (!OnX11() || !WindowManagerCaughtUp()) return order;
  xcb_connection_t* c = X11Connection();
  const xcb_atom_t stacking = InternAtom(c, "_NET_CLIENT_LIST_STACKING");
  if (stacking == XCB_ATOM_NONE) return order;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 1024), nullptr);
  if (r && r->format == 32) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    // The value length counts bytes, so dividing by 4 gives the number of 32-bit window ids.
    order.assign(ids, ids + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return order;
}

std::string XProperties(QWidget* w, const std::string& names) {
  Settle();
  // Settles first so that pending window changes reach the server. The result is xprop's output
  // for the widget's native window, or empty if xprop could not be started.
  const std::string cmd = "xprop -id " + std::to_string(w->winId()) + " " + names;
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  return out;
}

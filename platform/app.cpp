#include "platform/app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/eventloop.h"
#include "platform/qtbridge.h"
#include "platform/widgets.h"

TApplication Application;

namespace {

// The processor time of the calling thread: a dispatch costs so much
// whatever else runs on the machine.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A loop that calls ProcessMessages gets a dispatch every few milliseconds,
// and each one would repaint what the loop changed since the one before: the
// word list, the progress bar and the field cost more to paint than a fill's
// work in between. So a window's repaint request that comes up while
// ProcessMessages dispatches is held back and sent on at the first dispatch
// once enough time has passed since the last painting: so much that the
// painting takes about a sixtieth of the loop's time, but never less than
// kMinPaintInterval nor more than kMaxPaintInterval. (A repaint of the main
// window costs about 5 ms, the progress bar and the word list most of it;
// at 40 to 100 ms it made builds and fills some 5 to 10% slower.) That time
// is counted both by the clock and by the processor time of the loop's
// thread: on a busy machine the loop gets less of the processor in the same
// time, and paced by the clock alone its painting would take a larger share
// of what it gets. Yet the window is painted at least once every
// kLongestUnpainted, however busy the machine. Input is still handled at
// every dispatch. The first dispatch of a loop counts as a painting, as
// the event loop has just painted the window before the loop began, so a
// loop that ends within kMinPaintInterval paints nothing on its way. A modal
// dialog opened from such a dispatch runs its own event loop and paints as
// usual. A timer sends on what is held when no dispatch comes any more, so
// nothing stays unpainted after the loop.
constexpr std::chrono::milliseconds kMinPaintInterval{100};
constexpr std::chrono::milliseconds kMaxPaintInterval{250};
constexpr std::chrono::milliseconds kLongestUnpainted{1000};
constexpr int kPaintShare = 60;

class PaintThrottle : public QObject {
 public:
  explicit PaintThrottle(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Release(); });
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool Holds() const { return !held_.empty(); }
  // Runs one dispatch of ProcessMessages, painting only when it is time.
  // `cpu`: the thread's processor time now.
  void Dispatch(std::chrono::steady_clock::time_point now, std::chrono::nanoseconds cpu) {
    // The pause is measured from the end of the previous dispatch, so a
    // dispatch that itself takes long (a slow handler) does not make every
    // next one look like the first of a new loop.
    if (now - lastDispatch_ > kMaxPaintInterval) {
      nextPaint_ = std::max(nextPaint_, now + kMinPaintInterval);
      nextPaintCpu_ = std::max(nextPaintCpu_, cpu + kMinPaintInterval);
      lastPaint_ = now;
    }
    const bool paint = now >= nextPaint_ && (cpu >= nextPaintCpu_ || now - lastPaint_ >= kLongestUnpainted);
    if (paint) Release();
    holding_ = !paint;
    loopLevel_ = QThread::currentThread()->loopLevel();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // What the events of a painting dispatch changed (a progress bar moved
    // by a timer) is painted with it, not held until the next one.
    if (paint) QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    holding_ = false;
    lastDispatch_ = std::chrono::steady_clock::now();
    if (paint) {
      const auto cost = lastDispatch_ - now;
      const auto cpuCost = ThreadCpuTime() - cpu;
      lastPaint_ = now;
      nextPaint_ = now + std::clamp<std::chrono::steady_clock::duration>(cost * kPaintShare, kMinPaintInterval,
                                                                          kMaxPaintInterval);
      nextPaintCpu_ = cpu + std::clamp<std::chrono::nanoseconds>(cpuCost * kPaintShare, kMinPaintInterval,
                                                                 kMaxPaintInterval);
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest || !holding_ || !o->isWidgetType()) return false;
    if (QThread::currentThread()->loopLevel() != loopLevel_) return false;
    if (std::find(held_.begin(), held_.end(), o) == held_.end()) held_.emplace_back(o);
    if (!timer_.isActive()) timer_.start(kMaxPaintInterval);
    return true;
  }

 private:
  // Posts the held requests again; a widget gone in the meantime is skipped.
  void Release() {
    for (const QPointer<QObject>& w : held_)
      if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    held_.clear();
  }
  QTimer timer_;
  std::vector<QPointer<QObject>> held_;
  bool holding_ = false;
  int loopLevel_ = 0;
  std::chrono::steady_clock::time_point nextPaint_{}, lastDispatch_{}, lastPaint_{};
  std::chrono::nanoseconds nextPaintCpu_{0};
};

PaintThrottle& Throttle() {
  static QPointer<PaintThrottle> throttle;
  if (!throttle) throttle = new PaintThrottle(QCoreApplication::instance());
  return *throttle;
}

}  // namespace

bool RepaintsHeld() { return Throttle().Holds(); }
void InstallPaintThrottle() { Throttle(); }

void TApplication::ResetGapStats() {
  last_ = std::chrono::steady_clock::now();
  longestGap_ = std::chrono::nanoseconds(0);
  dispatchCpu_ = std::chrono::nanoseconds(0);
}

void TApplication::Tick() {
  auto now = std::chrono::steady_clock::now();
  // A first look after a long pause belongs to a new command: the event loop
  // has just dispatched everything before running it, so the count starts
  // here rather than with an immediate dispatch.
  if (last_.time_since_epoch().count() == 0 || now - lastLook_ > std::chrono::milliseconds(50)) last_ = now;
  lastLook_ = now;
  if (now - last_ < std::chrono::milliseconds(4)) return;
  if (DispatchEnabled) {
    const auto cpu0 = ThreadCpuTime();
    ++depth_;
    Throttle().Dispatch(now, cpu0);
    --depth_;
    dispatchCpu_ += ThreadCpuTime() - cpu0;
  }
  auto after = std::chrono::steady_clock::now();
  if (now - last_ > longestGap_) longestGap_ = now - last_;
  last_ = after;
  lastLook_ = after;
}

void LoadQtTranslations() {
  static QPointer<QTranslator> qt;
  if (qt) {
    QCoreApplication::removeTranslator(qt);
    delete qt;
  }
  qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}

namespace {
bool g_paused = false;
}  // namespace
bool EventsPaused() { return g_paused; }

void PauseWithoutEvents(int ms) {
  // Only the layout and the repaints already asked for are carried out,
  // which puts them on the screen; no input, timer or other event is handled.
  // A paint handler is a handler too: its turn comes after the pause.
  g_paused = true;
  for (QEvent::Type t : {QEvent::PolishRequest, QEvent::LayoutRequest, QEvent::UpdateLater, QEvent::UpdateRequest})
    QCoreApplication::sendPostedEvents(nullptr, t);
  if (Application.OnPause) Application.OnPause();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  g_paused = false;
  RepaintHeldSurfaces();
}

namespace {
// Message boxes have the English buttons of the original platform, whatever
// language Qt's translations give its own.
void KeepEnglishButtons(QMessageBox& box) {
  if (QAbstractButton* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Cancel"));
}
}  // namespace

void TApplication::ShowException(const std::exception& e) { ShowException(e.what()); }

void TApplication::ShowException(std::string_view message) {
  // The message of a run-time failure is English; Russian texts of the
  // program are Windows-1251.
  std::string text(message);
  if (!text.empty() && text.back() != '.') text.push_back('.');
  QMessageBox box(QMessageBox::Critical, ToQ(Title), ToQ(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  KeepEnglishButtons(box);
  WatchAsProgramWindow(&box);
  box.exec();
}

namespace {
int ShowMessageBox(const QString& text, TMsgDlgType type, unsigned buttons, unsigned defaultButton) {
  QMessageBox::Icon icon = QMessageBox::Information;
  const char* caption = "Information";
  switch (type) {
    case mtWarning: icon = QMessageBox::Warning; caption = "Warning"; break;
    case mtError: icon = QMessageBox::Critical; caption = "Error"; break;
    case mtInformation: icon = QMessageBox::Information; caption = "Information"; break;
    case mtConfirmation: icon = QMessageBox::Question; caption = "Confirm"; break;
  }
  QMessageBox::StandardButtons sb;
  if (buttons & mbOK) sb |= QMessageBox::Ok;
  if (buttons & mbCancel) sb |= QMessageBox::Cancel;
  if (!sb) sb = QMessageBox::Ok;
  QMessageBox box(icon, QString::fromLatin1(caption), text, sb, QApplication::activeWindow());
  if (buttons & mbCancel) box.setEscapeButton(QMessageBox::Cancel);
  if ((defaultButton & mbCancel) && (buttons & mbCancel)) box.setDefaultButton(QMessageBox::Cancel);
  KeepEnglishButtons(box);
  WatchAsProgramWindow(&box);
  int r = box.exec();
  if (r == QMessageBox::Ok) return mrOk;
  if (r == QMessageBox::Cancel) return mrCancel;
  return (buttons & mbCancel) ? mrCancel : mrOk;
}
}  // namespace

int MessageDlg(std::string_view text, TMsgDlgType type, unsigned buttons, unsigned defaultButton) {
  return ShowMessageBox(ToQ(text), type, buttons, defaultButton);
}

int MessageDlgUtf8(std::string_view text, TMsgDlgType type, unsigned buttons) {
  return ShowMessageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), type, buttons, 0);
}

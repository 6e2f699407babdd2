// The media player: sounds through Qt Multimedia, and MPEG clips with their
// picture in a window of their own beside the main window.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QApplication>
#include <QAudioOutput>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include "platform/controls.h"
#include "platform/qtbridge.h"
#include "platform/text.h"

namespace {
// A clip's window opens beside the main window: on its right where the
// screen has room for it, else on its left, its top at the main window's
// top; never out of the screen.
void PlaceBesideMainWindow(QWidget* w) {
  QWidget* main = Application.MainForm ? Application.MainForm->Widget() : QApplication::activeWindow();
  if (!main || !main->isVisible()) return;
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect room = screen ? screen->availableGeometry() : frame;
  const QSize size = w->size();
  constexpr int kGap = 8;
  int x = frame.right() + 1 + kGap;
  if (x + size.width() > room.right() + 1 && frame.left() - kGap - size.width() >= room.left())
    x = frame.left() - kGap - size.width();
  x = std::max(room.left(), std::min(x, room.right() + 1 - size.width()));
  const int y = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - size.height()));
  w->move(x, y);
}

// The clips' window: it paints each frame the player hands to its sink,
// scaled to the window. Painting the frames ourselves, in software, shows
// the picture on every display, also where no accelerated video output
// works (a virtual X server, a remote desktop).
//
// The sink hands a frame over on the main thread while GStreamer's
// streaming thread waits for the handler to return, and only for a fraction
// of a second: a frame held up longer fails the stream, which then shows
// nothing more and never ends. So the handler only keeps the frame; it is
// turned into a picture when the window paints, outside that wait.
class ClipWindow : public QWidget {
 public:
  explicit ClipWindow(std::function<void()> closed)
      : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus), closed_(std::move(closed)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    WarmConverter();
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
      if (!f.isValid()) return;
      frame_ = f;
      image_ = QImage();
      // A clip's window takes the size of its picture.
      if (!sized_) {
        sized_ = true;
        const QSize size = f.size();
        QMetaObject::invokeMethod(
            this,
            [this, size] {
              resize(size);
              PlaceBesideMainWindow(this);
            },
            Qt::QueuedConnection);
      }
      update();
    });
  }
  QVideoSink sink;
  // Forgets the last clip's picture, before the next clip is opened.
  void Clear() {
    frame_ = QVideoFrame();
    image_ = QImage();
    sized_ = false;
  }
 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull() && frame_.isValid()) image_ = frame_.toImage();
    QPainter p(this);
    if (image_.isNull()) p.fillRect(rect(), Qt::black);
    else p.drawImage(rect(), image_);
  }
  // The close box ends the clip, its sound as well as its picture.
  void closeEvent(QCloseEvent* e) override {
    if (closed_) closed_();
    QWidget::closeEvent(e);
  }
 private:
  // The first conversion of a frame in a process sets up the converter (on
  // most displays a graphics context and its shaders), which takes long on
  // a slow or busy machine. Done here, before the first clip plays, it does
  // not hold up the clip's first frames; the format is the one MPEG
  // decoders give.
  static void WarmConverter() {
    QVideoFrame f(QVideoFrameFormat(QSize(16, 16), QVideoFrameFormat::Format_YUV420P));
    if (!f.map(QVideoFrame::WriteOnly)) return;
    for (int plane = 0; plane < f.planeCount(); ++plane) std::memset(f.bits(plane), 128, f.mappedBytes(plane));
    f.unmap();
    (void)f.toImage();
  }
  std::function<void()> closed_;
  QVideoFrame frame_;
  QImage image_;  // frame_ as a picture, made at the first paint after it came
  bool sized_ = false;
};

}  // namespace

struct TMediaPlayer::Impl {
  // Waits, bounded, until the player has opened the clip whole or failed.
  void WaitForClip();

  QMediaPlayer* player = nullptr;
  QAudioOutput* audio = nullptr;
  ClipWindow* video = nullptr;
  bool clip = false;  // the file open is a clip, with a picture to show
  bool opening = false;  // inside Open, which reports a failure itself
  // The player's last file failed. Messages of that failure can still be
  // on their way and would be taken for the next file's, so the next file
  // gets a new player.
  bool failed = false;
};

namespace {
const char* const kCannotPlay =
    "The specified file cannot be played on the specified MCI device. The file may be "
    "corrupt, not in the correct format, or no file handler available for this format";

// The device goes by the file's ending, as the multimedia system chooses it:
// MPEG files are clips with a picture, everything else is sound.
bool IsClip(const QString& file) {
  const QString ending = QFileInfo(file).suffix().toLower();
  return ending == "mpg" || ending == "mpeg";
}
}  // namespace

TMediaPlayer::TMediaPlayer() : impl_(std::make_unique<Impl>()) {}
TMediaPlayer::~TMediaPlayer() {
  delete impl_->player;
  delete impl_->audio;
  delete impl_->video;
}

QWidget* TMediaPlayer::VideoWindow() const { return impl_->video; }
QVideoSink* TMediaPlayer::VideoSink() const { return impl_->video ? &impl_->video->sink : nullptr; }
QMediaPlayer* TMediaPlayer::Player() const { return impl_->player; }

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
unsigned Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// A wave file: the RIFF "WAVE" header, then chunks up to the "data" chunk,
// among them a "fmt " chunk that names a format with at least one channel,
// a sample rate and a block size.
bool IsWaveFile(std::FILE* f) {
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  bool format = false;
  for (;;) {
    unsigned char chunk[8];
    if (std::fread(chunk, 1, 8, f) != 8) return false;
    const std::uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) return format;
    long skip = static_cast<long>(size + (size & 1));
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || std::fread(fmt, 1, 16, f) != 16) return false;
      format = Le16(fmt) != 0 && Le16(fmt + 2) >= 1 && Le32(fmt + 4) > 0 && Le16(fmt + 12) > 0;
      if (!format) return false;
      skip -= 16;
    }
    if (size > 0x7FFFFFF0u || std::fseek(f, skip, SEEK_CUR) != 0) return false;
  }
}

// An MPEG clip: a program stream's pack header or a video stream's
// sequence header at the start.
bool IsMpegFile(std::FILE* f) {
  unsigned char head[4];
  return std::fread(head, 1, 4, f) == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 &&
         (head[3] == 0xBA || head[3] == 0xB3);
}

// Whether the file opens and, for a wave file or a clip, is one.
bool OpensAsItsKind(const std::string& host, const QFileInfo& file, bool clip) {
  std::FILE* f = std::fopen(host.c_str(), "rb");
  bool ok = f != nullptr;
  if (ok && file.suffix().toLower() == "wav") ok = IsWaveFile(f);
  else if (ok && clip) ok = IsMpegFile(f);
  if (f) std::fclose(f);
  return ok;
}

}  // namespace

// A clip is opened whole before Open returns, so that one the decoders
// cannot read raises the error there, as a missing file does. The wait is
// bounded and takes no input: no command can start inside it.
void TMediaPlayer::Impl::WaitForClip() {
  QEventLoop wait;
  QTimer limit;
  limit.setSingleShot(true);
  auto settled = [this] {
    const auto s = player->mediaStatus();
    return player->error() != QMediaPlayer::NoError ||
           (s != QMediaPlayer::NoMedia && s != QMediaPlayer::LoadingMedia);
  };
  QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &wait, [&] {
    if (settled()) wait.quit();
  });
  QObject::connect(player, &QMediaPlayer::errorOccurred, &wait, [&] { wait.quit(); });
  QObject::connect(&limit, &QTimer::timeout, &wait, [&] { wait.quit(); });
  if (!settled()) {
    limit.start(5000);
    opening = true;
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    opening = false;
  }
}

// The multimedia system picks the device by the file's extension, and the
// device refuses at once a file that is not of its kind. So a wave or MPEG
// file is looked at here, whether or not a sound device is present: random
// bytes under a sound's name raise the error rather than playing nothing.
void TMediaPlayer::Open() {
  Stop();
  const std::string host = Cp1251ToUtf8(FileName);
  const QFileInfo file(QString::fromStdString(host));
  const bool clip = IsClip(file.fileName());
  if (!OpensAsItsKind(host, file, clip)) throw EMCIDeviceError(kCannotPlay);
  LastOpened = FileName;
  const QString path = file.absoluteFilePath();
  impl_->clip = clip;
  // Silence for tests and machines without sound: no sound device is
  // opened, and a sound is not even decoded; a clip still shows its picture.
  const bool silent = qEnvironmentVariableIsSet("VELKOR_NO_SOUND");
  if (silent && !impl_->clip) {
    if (impl_->player) impl_->player->setSource(QUrl());
    return;
  }
  if (impl_->player && impl_->failed) {
    delete impl_->player;
    impl_->player = nullptr;
  }
  impl_->failed = false;
  if (!impl_->player) {
    impl_->player = new QMediaPlayer;
    if (impl_->audio) impl_->player->setAudioOutput(impl_->audio);
    if (impl_->video) impl_->player->setVideoOutput(&impl_->video->sink);
    // The clip's window closes when the clip has played to its end.
    QObject::connect(impl_->player, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia && impl_->video) impl_->video->hide();
    });
    // A stream that fails while it plays (a decoder or the sink giving up)
    // delivers nothing more and never reaches its end. It is ended as at
    // its end: the player stopped and the window closed.
    QObject::connect(impl_->player, &QMediaPlayer::errorOccurred, [this] {
      impl_->failed = true;
      if (!impl_->opening) Stop();
    });
  }
  if (!silent && !impl_->audio) {
    impl_->audio = new QAudioOutput;
    impl_->player->setAudioOutput(impl_->audio);
  }
  if (impl_->clip && !impl_->video) {
    impl_->video = new ClipWindow([this] {
      if (impl_->player) impl_->player->stop();
    });
    impl_->video->setWindowTitle(ToQ(Application.Title));
    impl_->player->setVideoOutput(&impl_->video->sink);
  }
  if (impl_->video) impl_->video->Clear();
  impl_->opening = true;
  impl_->player->setSource(QUrl::fromLocalFile(path));
  impl_->opening = false;
  if (!impl_->clip) return;
  impl_->WaitForClip();
  if (impl_->player->error() != QMediaPlayer::NoError ||
      impl_->player->mediaStatus() == QMediaPlayer::InvalidMedia) {
    impl_->player->setSource(QUrl());
    impl_->failed = true;
    throw EMCIDeviceError(kCannotPlay);
  }
}

void TMediaPlayer::Play() {
  ++PlayCount;
  if (!impl_->player || impl_->player->source().isEmpty()) return;
  impl_->player->play();
  if (impl_->clip && impl_->video && impl_->player->hasVideo()) {
    // The file may tell the picture's size; else the first frame does.
    const QSize size = impl_->player->metaData().value(QMediaMetaData::Resolution).toSize();
    impl_->video->resize(size.isValid() && !size.isEmpty() ? size : QSize(320, 240));
    PlaceBesideMainWindow(impl_->video);
    impl_->video->show();
  }
}

void TMediaPlayer::Stop() {
  if (impl_->player) impl_->player->stop();
  if (impl_->video) impl_->video->hide();
}

// Pictures, file dialogs, the media player, the shell and the printer.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QAudioOutput>
#include <QColorDialog>
#include <QEventLoop>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QWindow>
#include <QVideoSink>
#include <QWidget>

extern "C" {
#include <jpeglib.h>
}

#include "platform/controls.h"
#include "platform/qtbridge.h"
#include "platform/rtl.h"
#include "platform/text.h"

// ---- Pictures ----

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Decodes a JPEG file through libjpeg into a 32-bit image.
QImage DecodeJpeg(const std::string& hostPath) {
  std::FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) throw EPictureError("Cannot open file " + hostPath);
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  QImage img;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    throw EPictureError(std::string("JPEG error: ") + err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width > 16384 || cinfo.output_height > 16384) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    throw EPictureError("Picture too large");
  }
  img = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
               QImage::Format_RGB32);
  std::vector<unsigned char> row(static_cast<std::size_t>(cinfo.output_width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char* rows[1] = {row.data()};
    int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, rows, 1);
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (unsigned x = 0; x < cinfo.output_width; ++x)
      line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return img;
}

}  // namespace

TImage::TImage(TControl* parent) {
  auto* l = new QLabel;
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Init(l, parent);
}
TImage::~TImage() = default;

void TImage::LoadFromFile(std::string_view name) {
  std::string host = Cp1251ToUtf8(name);
  QString suffix = QFileInfo(QString::fromStdString(host)).suffix().toLower();
  QImage img;
  if (suffix == "jpg" || suffix == "jpeg") {
    img = DecodeJpeg(host);
  } else if (suffix == "bmp" || suffix == "gif" || suffix == "ico") {
    QImageReader reader(QString::fromStdString(host));
    img = reader.read();
    if (img.isNull()) throw EPictureError(reader.errorString().toStdString());
    img = img.convertToFormat(QImage::Format_RGB32);
  } else {
    throw EPictureError("Unknown picture file extension (." + suffix.toStdString() + ")");
  }
  picture_ = std::make_unique<QImage>(std::move(img));
  Refresh();
}

void TImage::SetCenter(bool c) {
  center_ = c;
  static_cast<QLabel*>(widget_)->setAlignment(c ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
}

TCanvas& TImage::BitmapCanvas(int w, int h) {
  if (!picture_ || picture_->width() != w || picture_->height() != h) {
    picture_ = std::make_unique<QImage>(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    picture_->fill(Qt::white);
  }
  canvas_.Attach(picture_.get(), [this] { Refresh(); });
  return canvas_;
}

void TImage::Refresh() {
  auto* l = static_cast<QLabel*>(widget_);
  if (picture_) l->setPixmap(QPixmap::fromImage(*picture_));
  else l->clear();
}

// ---- Dialogs ----

bool TOpenDialog::Execute(bool save) {
  QFileDialog dlg(QApplication::activeWindow(), ToQ(Title), ToQ(InitialDir));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The program asks its own overwrite question after the dialog; a second
  // one from the dialog would make the user answer twice.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setFileMode(save || !FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // "description|pattern|description|pattern" as the classic dialogs take it.
  QStringList parts = ToQ(Filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (!FileName.empty()) dlg.selectFile(ToQ(FileName));
  for (;;) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    const QString chosen = dlg.selectedFiles().first();
    if (const char32_t bad = FirstNotInCp1251(chosen)) {
      MessageDlg(Utf8ToCp1251(QString::asprintf("В имени файла есть знак U+%04X, которого нет в кодировке "
                                                "Windows-1251. Выберите другое имя.",
                                                static_cast<unsigned>(bad))
                                  .toStdString()),
                 mtWarning, mbOK);
      continue;
    }
    FileName = FromQ(chosen);
    return true;
  }
}

bool TColorDialog::Execute() {
  // Qt keeps one set of custom colours for the whole program; this dialog's
  // own go in before it opens and come back when it closes.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(CustomColors[i]));
  QColorDialog dlg(ToQColor(Color), QApplication::activeWindow());
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  const bool ok = dlg.exec() == QDialog::Accepted;
  for (int i = 0; i < 16; ++i) CustomColors[i] = FromQRgb(QColorDialog::customColor(i).rgb());
  if (ok) Color = FromQRgb(dlg.selectedColor().rgb());
  return ok;
}

// ---- Media player ----

namespace {
// The clips' window: it paints each frame the player hands to its sink,
// scaled to the window. Painting the frames ourselves, in software, shows
// the picture on every display, also where no accelerated video output
// works (a virtual X server, a remote desktop).
class ClipWindow : public QWidget {
 public:
  ClipWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
      if (!f.isValid()) return;
      frame_ = f.toImage();
      // A clip's window takes the size of its picture.
      if (!sized_) resize(frame_.size());
      sized_ = true;
      update();
    });
  }
  QVideoSink sink;
  void Clear() {
    frame_ = QImage();
    sized_ = false;
  }
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (frame_.isNull()) p.fillRect(rect(), Qt::black);
    else p.drawImage(rect(), frame_);
  }
 private:
  QImage frame_;
  bool sized_ = false;
};
}  // namespace

struct TMediaPlayer::Impl {
  QMediaPlayer* player = nullptr;
  QAudioOutput* audio = nullptr;
  ClipWindow* video = nullptr;
  bool clip = false;  // the file open is a clip, with a picture to show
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

}  // namespace

// The multimedia system picks the device by the file's extension, and the
// device refuses at once a file that is not of its kind. So a wave or MPEG
// file is looked at here, whether or not a sound device is present: random
// bytes under a sound's name raise the error rather than playing nothing.
void TMediaPlayer::Open() {
  Stop();
  const std::string host = Cp1251ToUtf8(FileName);
  const QFileInfo file(QString::fromStdString(host));
  const bool clip = IsClip(file.fileName());
  std::FILE* f = std::fopen(host.c_str(), "rb");
  bool ok = f != nullptr;
  if (ok && file.suffix().toLower() == "wav") ok = IsWaveFile(f);
  else if (ok && clip) ok = IsMpegFile(f);
  if (f) std::fclose(f);
  if (!ok) throw EMCIDeviceError(kCannotPlay);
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
  if (!impl_->player) {
    impl_->player = new QMediaPlayer;
    // The clip's window closes when the clip has played to its end.
    QObject::connect(impl_->player, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia && impl_->video) impl_->video->hide();
    });
    if (impl_->audio) impl_->player->setAudioOutput(impl_->audio);
    if (impl_->video) impl_->player->setVideoOutput(&impl_->video->sink);
  }
  if (!silent && !impl_->audio) {
    impl_->audio = new QAudioOutput;
    impl_->player->setAudioOutput(impl_->audio);
  }
  if (impl_->clip && !impl_->video) {
    impl_->video = new ClipWindow;
    impl_->video->setWindowTitle(ToQ(Application.Title));
    impl_->player->setVideoOutput(&impl_->video->sink);
  }
  // The player goes on reporting the error of a file it could not read
  // after the next file is set: only an error raised for this file counts.
  QEventLoop wait;
  bool failed = false;
  QObject::connect(impl_->player, &QMediaPlayer::errorOccurred, &wait, [&] {
    failed = true;
    wait.quit();
  });
  impl_->player->setSource(QUrl::fromLocalFile(path));
  if (!impl_->clip) return;

  // A clip is opened whole before Open returns, so that one the decoders
  // cannot read raises the error here, as a missing file does. The wait is
  // bounded and takes no input: no command can start inside it.
  QTimer limit;
  limit.setSingleShot(true);
  auto settled = [this, &failed] {
    const auto s = impl_->player->mediaStatus();
    return failed || (s != QMediaPlayer::NoMedia && s != QMediaPlayer::LoadingMedia);
  };
  QObject::connect(impl_->player, &QMediaPlayer::mediaStatusChanged, &wait, [&] {
    if (settled()) wait.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &wait, [&] { wait.quit(); });
  if (!settled()) {
    limit.start(5000);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (failed || impl_->player->mediaStatus() == QMediaPlayer::InvalidMedia) {
    // A player that failed on a file fails on every file after it: the
    // next one gets a fresh player.
    delete impl_->player;
    impl_->player = nullptr;
    throw EMCIDeviceError(kCannotPlay);
  }
}

void TMediaPlayer::Play() {
  ++PlayCount;
  if (!impl_->player || impl_->player->source().isEmpty()) return;
  impl_->player->play();
  if (impl_->clip && impl_->video && impl_->player->hasVideo()) {
    const QSize size = impl_->player->metaData().value(QMediaMetaData::Resolution).toSize();
    impl_->video->Clear();
    impl_->video->resize(size.isValid() && !size.isEmpty() ? size : QSize(320, 240));
    impl_->video->show();
  }
}

void TMediaPlayer::Stop() {
  if (impl_->player) impl_->player->stop();
  if (impl_->video) impl_->video->hide();
}

// ---- Shell ----

namespace {

// A page is meant to open in the browser without taking the keyboard from
// the program (the shell's "minimised, not activated"). The desktop gives
// the browser no such hint: its window comes up active, some time after the
// hand-over, when the browser has started. So for a while after each
// hand-over the window that was active keeps watch, and the first time the
// activation leaves the program it takes it back; Qt then gives the focus
// to the control that had it. A move to another window of the program is
// the user's own and is left alone; so is anything after the watch.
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
      since_.invalidate();
      // A window the user has just minimised stays so.
      if (window_->isVisible() && !window_->isMinimized()) window_->activateWindow();
    });
  }

  QPointer<QWidget> window_;
  QElapsedTimer since_;
  bool connected_ = false;
};

}  // namespace

void ShellOpen(std::string_view path) {
  static ActivationKeeper* keeper = new ActivationKeeper;
  keeper->Watch();
  QString p = QString::fromStdString(Cp1251ToUtf8(path));
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath()));
}

// ---- Printer ----

namespace {
int DefaultDpi() {
  static int dpi = [] {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return 300;  // PDF output when no printer is installed
    QPrinter p(info, QPrinter::HighResolution);
    return p.resolution();
  }();
  return dpi;
}
}  // namespace

int PrinterDpiXOfDefault() { return DefaultDpi(); }
int PrinterDpiYOfDefault() { return DefaultDpi(); }

// The picture control: JPEG files through libjpeg, the other kinds through
// Qt's readers, and a bitmap to draw on.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

extern "C" {
#include <jpeglib.h>
}

#include "platform/controls.h"
#include "platform/text.h"
#include "platform/widgets.h"

namespace {

// mgr comes first, so the pointer libjpeg keeps in cinfo->err, which is &mgr, is also the whole
// JpegError's address and can be cast back to it in JpegErrorExit.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's fatal-error handler: it formats the message into the JpegError and jumps back
// to the setjmp in DecodeJpeg, which frees the decompressor, closes the file and throws.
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
  // setjmp returns 0 on this first pass, and 1 when JpegErrorExit jumps here from any later
  // libjpeg call.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    throw EPictureError(std::string("JPEG error: ") + err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // RGB output gives three bytes a pixel for colour and grey files alike, as row's size and the 3
  // * x indexing below assume.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is known only after jpeg_start_decompress; 16384 a side bounds the image at
  // 16384 × 16384 × 4 bytes, 1 GiB.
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
    // Taken before jpeg_read_scanlines, which moves output_scanline past the row it fills.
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
  SetCover(l, Cover::Picture);
  Init(l, parent);
}
TImage::~TImage() = default;

// The decoder is chosen by the name's ending alone; picture_ is replaced only after a decode
// succeeds, so a load that throws leaves the old picture shown.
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

// A picture of the asked size is kept and drawing goes on over it; any other size gets a new white
// one, at least 1 × 1.
TCanvas& TImage::BitmapCanvas(int w, int h) {
  if (!picture_ || picture_->width() != w || picture_->height() != h) {
    picture_ = std::make_unique<QImage>(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    picture_->fill(Qt::white);
  }
  // Each drawing clears the canvas's drawn box and shows the whole picture again.
  canvas_.Attach(picture_.get(), [this] {
    canvas_.TakeDrawn();
    Refresh();
  });
  return canvas_;
}

void TImage::Refresh() {
  auto* l = static_cast<QLabel*>(widget_);
  if (picture_) l->setPixmap(QPixmap::fromImage(*picture_));
  else l->clear();
}

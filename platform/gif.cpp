/*
 * Writes one bitmap as a GIF, first in memory through giflib and then to a file. Assign keeps a
 * 32-bit RGB copy of an image control's picture. SaveToFile passes it to EncodeGif, which maps
 * every pixel to the nearest of the twenty static colours, keeps only the colours used in the
 * colour map, and collects the encoded bytes in a vector through AppendBytes. Any giflib failure
 * becomes an EPictureError through RaiseGifError.
 */
#include "platform/gif.h"

#include <QImage>
#include <cstdint>
#include <vector>

extern "C" {
#include <gif_lib.h>
}

#include "platform/rtl.h"

namespace {

// The static colours of the Windows default palette, in palette order: the
// first ten and the last ten system entries.
constexpr std::uint8_t kStaticColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// The palette entry nearest to a colour (squared distance in RGB; of two
// equally near entries the first).
int NearestStatic(QRgb c) {
  int best = 0;
  // -1 means no entry chosen yet, so entry 0 is always taken first. The strict < keeps the earlier
  // of two equal entries. Example: for (200,200,200), (192,192,192) at distance 192 beats
  // (192,220,192) at distance 528.
  long bestDist = -1;
  for (int i = 0; i < 20; ++i) {
    const long dr = qRed(c) - kStaticColours[i][0];
    const long dg = qGreen(c) - kStaticColours[i][1];
    const long db = qBlue(c) - kStaticColours[i][2];
    const long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

int AppendBytes(GifFileType* gif, const GifByteType* bytes, int n) {
  // UserData is the vector handed to EGifOpen. Returning n tells giflib that every byte was taken.
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

[[noreturn]] void RaiseGifError(int code) {
  // GifErrorString can return null for a code it does not know.
  throw EPictureError(std::string("GIF error: ") + (GifErrorString(code) ? GifErrorString(code) : "unknown"));
}

// Encodes the frame in memory. The colour map holds the static colours the
// picture uses, in palette order, padded with black to the power of two
// that GIF requires.
std::vector<unsigned char> EncodeGif(const QImage& frame) {
  const int w = frame.width(), h = frame.height();
  std::vector<GifPixelType> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Pixels first hold the static-colour index; entryOf then turns each one into its place in the
  // compacted map.
  int entryOf[20] = {};
  bool used[20] = {};
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const int i = NearestStatic(line[x]);
      used[i] = true;
      pixels[static_cast<std::size_t>(y) * w + x] = static_cast<GifPixelType>(i);
    }
  }
  GifColorType colours[32] = {};
  int count = 0;
  for (int i = 0; i < 20; ++i) {
    if (!used[i]) continue;
    entryOf[i] = count;
    colours[count++] = {kStaticColours[i][0], kStaticColours[i][1], kStaticColours[i][2]};
  }
  // The smallest power of two, at least 2, that holds count. For example 1 → 2, 5 → 8, 20 → 32.
  // The unused tail of colours is zero, which is black.
  int size = 2;
  while (size < count) size *= 2;
  for (auto& p : pixels) p = static_cast<GifPixelType>(entryOf[p]);

  std::vector<unsigned char> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, AppendBytes, &err);
  if (!gif) RaiseGifError(err);
  ColorMapObject* map = GifMakeMapObject(size, colours);
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, &pixels[static_cast<std::size_t>(y) * w], w) == GIF_OK;
  if (map) GifFreeMapObject(map);
  // The error is read before closing, because EGifCloseFile frees gif.
  err = gif->Error;
  int closeErr = 0;
  if (EGifCloseFile(gif, &closeErr) != GIF_OK && ok) {
    ok = false;
    err = closeErr;
  }
  // A failure without a code, such as a null map, is reported as not enough memory.
  if (!ok) RaiseGifError(err ? err : E_GIF_ERR_NOT_ENOUGH_MEM);
  return out;
}

}  // namespace

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

void TGIFImage::Assign(const TImage& image) {
  if (!image.Picture()) throw EPictureError("No picture to assign");
  // RGB32 lets EncodeGif read each scanline directly as QRgb values.
  frame_ = std::make_unique<QImage>(image.Picture()->convertToFormat(QImage::Format_RGB32));
}

void TGIFImage::SaveToFile(std::string_view name) const {
  if (!frame_) throw EPictureError("No picture to save");
  // Encoding happens before the file is opened, so an encoding error leaves the file on disk
  // untouched.
  const std::vector<unsigned char> bytes = EncodeGif(*frame_);
  RecordFile f;
  f.Assign(name);
  f.Rewrite(1, true);
  try {
    f.BlockWrite(bytes.data(), static_cast<int>(bytes.size()));
    f.Close();
  } catch (...) {
    // If the write fails, the half-written file is abandoned and the exception is passed on to the
    // caller.
    f.Abandon();
    throw;
  }
}

#include <algorithm>
#include <map>
#include <vector>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/controls.h"
#include "platform/qtbridge.h"

// Maps the fonts the windows are designed with to fonts this system has:
// Arial to its metric twin, the Windows bitmap fonts to plain sans fonts of
// about their width (Small Fonts is a narrow face).
QFont MakeQFont(const TFontSpec& f) {
  QString family = QStringLiteral("Liberation Sans");
  if (f.Name == "Small Fonts") family = QStringLiteral("Liberation Sans Narrow");
  QFont q(family);
  q.setPixelSize(f.Height > 0 ? f.Height : 11);
  q.setBold(f.Bold);
  q.setHintingPreference(QFont::PreferFullHinting);
  return q;
}

void TCanvas::Attach(QImage* image, std::function<void()> changed) {
  image_ = image;
  width_ = image ? image->width() : 0;
  height_ = image ? image->height() : 0;
  changed_ = std::move(changed);
  drawn_ = {};
}

void TCanvas::Changed(int x1, int y1, int x2, int y2) {
  if (image_) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
  }
  if (x1 >= x2 || y1 >= y2) return;
  // Drawing inside the box already drawn since the last showing is on its
  // way to the screen with that box: only a box that grows needs telling.
  // (A fill paints the cells of its words again and again, and each request
  // costs more than the cell.)
  if (!drawn_.Empty() && x1 >= drawn_.x1 && y1 >= drawn_.y1 && x2 <= drawn_.x2 && y2 <= drawn_.y2) return;
  if (drawn_.Empty()) drawn_ = {x1, y1, x2, y2};
  else drawn_ = {std::min(drawn_.x1, x1), std::min(drawn_.y1, y1), std::max(drawn_.x2, x2), std::max(drawn_.y2, y2)};
  if (changed_) changed_();
}

void TCanvas::SetDeferredDrawing(std::function<void()> draw) {
  DrawDeferred();
  deferredDraw_ = std::move(draw);
}

void TCanvas::Defer(int x1, int y1, int x2, int y2) {
  if (!deferredDraw_) return;
  deferred_ = true;
  Changed(x1, y1, x2, y2);
}

void TCanvas::RunDeferred() {
  deferred_ = false;
  const TPen pen = Pen;
  const TBrush brush = Brush;
  deferredDraw_();
  Pen = pen;
  Brush = brush;
}

TCanvas::Box TCanvas::TakeDrawn() {
  Box b = drawn_;
  drawn_ = {};
  return b;
}

int TCanvas::Width() const { return width_; }
int TCanvas::Height() const { return height_; }

void TCanvas::Plot(int x, int y, unsigned int rgb) {
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  auto* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
  if (Pen.Mode == pmXor)
    line[x] = 0xFF000000u | ((line[x] ^ rgb) & 0x00FFFFFFu);
  else
    line[x] = rgb;
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
  DrawDeferred();
  if (!image_) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_);
  y2 = std::min(y2, height_);
  const QRgb rgb = ToQRgb(Brush.Color);
  // The image's bits are taken once per box: scanLine() looks for a shared
  // copy on every call, which cost more than the pixels of a cell box when
  // a fill paints thousands of them.
  if (x1 < x2 && y1 < y2) {
    uchar* bits = image_->bits();
    const qsizetype bpl = image_->bytesPerLine();
    for (int y = y1; y < y2; ++y) std::fill_n(reinterpret_cast<QRgb*>(bits + y * bpl) + x1, x2 - x1, rgb);
  }
  Changed(x1, y1, x2, y2);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  DrawDeferred();
  if (!image_) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  // The outline in the pen, the inside in the brush, row by row in one
  // pass, with the bits taken once (see FillRect) and each side clipped
  // once: a fill draws two cell boxes for every word it places, and a test
  // per pixel, or a second pass over the box, cost more than the pixels.
  // A box of one or two pixels across is all outline: it has no inside
  // (which in exclusive-or mode would show under the outline).
  const QRgb pen = ToQRgb(Pen.Color), brush = ToQRgb(Brush.Color);
  const bool xorMode = Pen.Mode == pmXor;
  uchar* bits = image_->bits();
  const qsizetype bpl = image_->bytesPerLine();
  auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bpl); };
  auto put = [&](QRgb& p) { p = xorMode ? 0xFF000000u | ((p ^ pen) & 0x00FFFFFFu) : pen; };
  const int xa = std::max(x1, 0), xb = std::min(x2, width_);
  const int ia = std::max(x1 + 1, 0), ib = std::min(x2 - 1, width_);
  auto side = [&](int y) {
    if (y < 0 || y >= height_ || xa >= xb) return;
    QRgb* r = row(y);
    if (xorMode) for (int x = xa; x < xb; ++x) put(r[x]);
    else std::fill_n(r + xa, xb - xa, pen);
  };
  side(y1);
  if (y2 - 1 != y1) side(y2 - 1);
  const bool left = x1 >= 0 && x1 < width_, right = x2 - 1 != x1 && x2 - 1 >= 0 && x2 - 1 < width_;
  for (int y = std::max(y1 + 1, 0), ye = std::min(y2 - 1, height_); y < ye; ++y) {
    QRgb* r = row(y);
    if (ia < ib) std::fill_n(r + ia, ib - ia, brush);
    if (left) put(r[x1]);
    if (right) put(r[x2 - 1]);
  }
  Changed(x1, y1, x2, y2);
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
  DrawDeferred();
  unsigned int pen = ToQRgb(Pen.Color);
  int x0 = penX_, y0 = penY_;
  const int bx1 = std::min(x0, x), by1 = std::min(y0, y), bx2 = std::max(x0, x) + 1, by2 = std::max(y0, y) + 1;
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  // The bits are taken once (see FillRect): the grid of a field is some
  // forty lines of hundreds of pixels, drawn at every repaint.
  uchar* bits = image_ ? image_->bits() : nullptr;
  const qsizetype bpl = image_ ? image_->bytesPerLine() : 0;
  const bool xorMode = Pen.Mode == pmXor;
  if (bits && !xorMode && y0 == y && x0 != x) {
    // A row of the grid: one run of pixels, from the pen position up to
    // the end point, which is left out.
    const int a = x0 < x ? x0 : x + 1, b = x0 < x ? x : x0 + 1;
    const int xa = std::max(a, 0), xb = std::min(b, width_);
    if (y >= 0 && y < height_ && xa < xb) std::fill_n(reinterpret_cast<QRgb*>(bits + y * bpl) + xa, xb - xa, pen);
    x0 = x;
  }
  while (!(x0 == x && y0 == y)) {
    if (bits && x0 >= 0 && y0 >= 0 && x0 < width_ && y0 < height_) {
      QRgb& p = reinterpret_cast<QRgb*>(bits + y0 * bpl)[x0];
      p = xorMode ? 0xFF000000u | ((p ^ pen) & 0x00FFFFFFu) : pen;
    }
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  penX_ = x;
  penY_ = y;
  Changed(bx1, by1, bx2, by2);
}

void TCanvas::RuledBox(int width, int height, int step, int rows, int cols) {
  DrawDeferred();
  if (!image_ || width_ < 1 || height_ < 1 || Pen.Mode != pmCopy || width < 0 || height < 0 || step < 1 || rows < 0 || cols < 0) {
    // What the pass below stands for.
    const TColor pen = Pen.Color;
    Pen.Color = Brush.Color;
    Rectangle(0, 0, width, height);
    Pen.Color = pen;
    for (int d = 0; d <= rows; ++d) {
      MoveTo(0, step * d);
      LineTo(width, step * d);
    }
    for (int e = 0; e <= cols; ++e) {
      MoveTo(step * e, 0);
      LineTo(step * e, height);
    }
    return;
  }
  const QRgb pen = ToQRgb(Pen.Color), brush = ToQRgb(Brush.Color);
  uchar* bits = image_->bits();
  const qsizetype bpl = image_->bytesPerLine();
  const int across = std::min(width, width_);
  // The column lines inside the buffer, and the rows reached by a line or
  // the box.
  const int lastCol = std::min(cols, (width_ - 1) / step);
  const int ye = std::min(height_, std::max(height, step * rows + 1));
  for (int y = 0; y < ye; ++y) {
    QRgb* r = reinterpret_cast<QRgb*>(bits + y * bpl);
    const bool rowLine = y % step == 0 && y / step <= rows;
    if (rowLine) {
      std::fill_n(r, across, pen);
    } else if (y < height) {
      if (width >= 1) std::fill_n(r, across, brush);
    }
    if (y < height && !rowLine)
      for (int e = 0; e <= lastCol; ++e) r[step * e] = pen;
    else if (y < height && across < width_)
      for (int e = (across + step - 1) / step; e <= lastCol; ++e) r[step * e] = pen;
  }
  // Told as the box and each line tell of themselves.
  if (width >= 1 && height >= 1) Changed(0, 0, width, height);
  for (int d = 0; d <= rows; ++d) Changed(0, step * d, width + 1, step * d + 1);
  for (int e = 0; e <= cols; ++e) Changed(step * e, 0, step * e + 1, height + 1);
  penX_ = step * cols;
  penY_ = height;
}

void TCanvas::CellBoxes(int x, int y, int side, int across, int down) {
  DrawDeferred();
  auto each = [&](auto box) {
    for (int j = 0; j < down; ++j)
      for (int i = 0; i < across; ++i) box(x + side * i, y + side * j);
  };
  // Outlines that meet are drawn twice, which exclusive-or mode shows.
  if (!image_ || Pen.Mode != pmCopy || side < 1) {
    each([&](int bx, int by) { Rectangle(bx, by, bx + side + 1, by + side + 1); });
    return;
  }
  if (across < 1 || down < 1) return;
  const QRgb pen = ToQRgb(Pen.Color), brush = ToQRgb(Brush.Color);
  uchar* bits = image_->bits();
  const qsizetype bpl = image_->bytesPerLine();
  const int xa = std::max(x, 0), xb = std::min(x + side * across + 1, width_);
  const int firstLine = x + (xa - x + side - 1) / side * side;
  if (xa < xb)
    for (int row = std::max(y, 0), ye = std::min(y + side * down + 1, height_); row < ye; ++row) {
      QRgb* r = reinterpret_cast<QRgb*>(bits + row * bpl);
      if ((row - y) % side == 0) {
        std::fill_n(r + xa, xb - xa, pen);
        continue;
      }
      std::fill_n(r + xa, xb - xa, brush);
      for (int cx = firstLine; cx < xb; cx += side) r[cx] = pen;
    }
  each([&](int bx, int by) { Changed(bx, by, bx + side + 1, by + side + 1); });
}

// A text drawn once in a font and colour is kept as its glyphs' pixels: a
// field's numbers and letters are drawn again at every repaint, and laying
// out and rasterising a text costs a hundred times more than copying it.
// The glyphs are drawn without antialiasing, so each pixel is the font
// colour or untouched: copying the drawn ones gives what drawing the text
// there gives, glyph parts beyond the text's box included.
constexpr std::size_t kKeptTextLength = 4;  // the field's numbers and letters
struct DrawnText {
  int width = 0, height = 0;  // the text's box, as TextOut fills it
  // The glyphs' pixels, from the box's top-left corner (some lie beyond
  // the box).
  std::vector<std::pair<int, int>> ink;
};

struct TCanvas::FontCache {
  TFontSpec spec;
  QFont font;
  QFontMetrics metrics{QFont()};
  std::map<std::pair<std::string, TColor>, DrawnText> texts;
};

const TCanvas::FontCache& TCanvas::Fonts() const {
  if (!fonts_ || fonts_->spec.Name != Font.Name || fonts_->spec.Height != Font.Height ||
      fonts_->spec.Bold != Font.Bold) {
    auto cache = std::make_shared<FontCache>();
    cache->spec = Font;
    cache->font = MakeQFont(Font);
    cache->font.setStyleStrategy(QFont::NoAntialias);
    cache->metrics = QFontMetrics(cache->font);
    fonts_ = std::move(cache);
  }
  return *fonts_;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  DrawDeferred();
  if (!image_ || text.empty()) return;
  FontCache& f = const_cast<FontCache&>(Fonts());
  if (text.size() > kKeptTextLength) {
    // A longer text (a clue) seldom comes again: drawn as it is.
    const QString s = ToQ(text);
    const int w = f.metrics.horizontalAdvance(s), h = f.metrics.height();
    QPainter p(image_);
    p.fillRect(QRect(x, y, w, h), ToQColor(Brush.Color));
    p.setFont(f.font);
    p.setPen(ToQColor(Font.Color));
    p.drawText(x, y + f.metrics.ascent(), s);
    p.end();
    penX_ = x + w;
    Changed(x, y, x + w, y + h);
    return;
  }
  if (f.texts.size() > 4096) f.texts.clear();
  auto [at, fresh] = f.texts.try_emplace({std::string(text), Font.Color});
  DrawnText& d = at->second;
  if (fresh) {
    const QString s = ToQ(text);
    d.width = f.metrics.horizontalAdvance(s);
    d.height = f.metrics.height();
    // Drawn with room around the box for glyph parts beyond it.
    const int margin = d.height;
    QImage glyphs(d.width + 2 * margin, d.height + 2 * margin, QImage::Format_ARGB32);
    glyphs.fill(Qt::transparent);
    QPainter p(&glyphs);
    p.setFont(f.font);
    p.setPen(ToQColor(Font.Color));
    p.drawText(margin, margin + f.metrics.ascent(), s);
    p.end();
    for (int gy = 0, gh = glyphs.height(), gw = glyphs.width(); gy < gh; ++gy) {
      const QRgb* line = reinterpret_cast<const QRgb*>(glyphs.constScanLine(gy));
      for (int gx = 0; gx < gw; ++gx)
        if (qAlpha(line[gx]) != 0) d.ink.emplace_back(gx - margin, gy - margin);
    }
  }
  FillRect(x, y, x + d.width, y + d.height);
  const QRgb ink = ToQRgb(Font.Color);
  uchar* bits = image_->bits();
  const qsizetype bpl = image_->bytesPerLine();
  for (const auto& [dx, dy] : d.ink) {
    const int cx = x + dx, cy = y + dy;
    if (cx >= 0 && cy >= 0 && cx < width_ && cy < height_) reinterpret_cast<QRgb*>(bits + cy * bpl)[cx] = ink;
  }
  const int w = d.width, h = d.height;
  penX_ = x + w;
  Changed(x, y, x + w, y + h);
}

int TCanvas::TextWidth(std::string_view text) const { return Fonts().metrics.horizontalAdvance(ToQ(text)); }

int TCanvas::TextHeight(std::string_view) const { return Fonts().metrics.height(); }

TColor TCanvas::Pixel(int x, int y) const {
  const_cast<TCanvas*>(this)->DrawDeferred();
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return 0;
  return FromQRgb(image_->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  DrawDeferred();
  TPenMode m = Pen.Mode;
  Pen.Mode = pmCopy;
  Plot(x, y, ToQRgb(c));
  Pen.Mode = m;
  Changed(x, y, x + 1, y + 1);
}

void TCanvas::CopyRect(int dx1, int dy1, int dx2, int dy2, const TCanvas& src, int sx1, int sy1,
                       int sx2, int sy2) {
  DrawDeferred();
  const_cast<TCanvas&>(src).DrawDeferred();
  if (!image_ || !src.image_) return;
  QPainter p(image_);
  p.drawImage(QRect(dx1, dy1, dx2 - dx1, dy2 - dy1), *src.image_,
              QRect(sx1, sy1, sx2 - sx1, sy2 - sy1));
  p.end();
  Changed(std::min(dx1, dx2), std::min(dy1, dy2), std::max(dx1, dx2), std::max(dy1, dy2));
}

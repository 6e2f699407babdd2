/*
 * Draws printed pages through Qt. A single program-wide TPrinter creates one QPrinter device on
 * first use, and that device writes a PDF when no default printer exists. BeginDoc opens a
 * QPainter on the device and attaches it to Canvas; until then the canvas drawing calls do
 * nothing. The expected order is BeginDoc, then drawing and NewPage, then EndDoc, which detaches
 * the painter. The print dialog edits the same device before the document starts.
 */
#include "platform/printer.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qtbridge.h"
#include "platform/rtl.h"
#include "platform/text.h"
#include "platform/widgets.h"

// ---- Canvas ----

void TPrinterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  // Corners may come in either order. After the swaps, x2 and y2 are exclusive, so (10,10,20,15)
  // covers columns 10 to 19 and rows 10 to 14.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1, h = y2 - y1;
  // A zero width or height, as when x1 == x2, draws nothing.
  if (w < 1 || h < 1) return;
  // Filled device-pixel rectangles, so that the outline is exactly one
  // printer pixel wide whatever the pen of the paint engine would make.
  if (w > 2 && h > 2) painter_->fillRect(QRect(x1 + 1, y1 + 1, w - 2, h - 2), ToQColor(Brush.Color));
  const QColor pen = ToQColor(Pen.Color);
  // Top, bottom, left and right edges in turn; for (10,10,20,15) the bottom row is y=14 and the
  // right column is x=19.
  painter_->fillRect(QRect(x1, y1, w, 1), pen);
  painter_->fillRect(QRect(x1, y2 - 1, w, 1), pen);
  painter_->fillRect(QRect(x1, y1, 1, h), pen);
  painter_->fillRect(QRect(x2 - 1, y1, 1, h), pen);
}

void TPrinterCanvas::TextOut(int x, int y, std::string_view text) {
  if (!painter_ || text.empty()) return;
  const QFont f = MakeQFont(Font);
  const QFontMetrics fm(f, painter_->device());
  const QString s = ToQ(text);
  // The text box is first painted in the brush colour, as wide as the text's advance and as tall
  // as the font's line height.
  painter_->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush.Color));
  painter_->setFont(f);
  painter_->setPen(ToQColor(Font.Color));
  // drawText takes a baseline, so adding the ascent makes y the top of the box just filled.
  painter_->drawText(x, y + fm.ascent(), s);
}

int TPrinterCanvas::TextWidth(std::string_view text) const {
  if (!painter_ || text.empty()) return 0;
  return QFontMetrics(MakeQFont(Font), painter_->device()).horizontalAdvance(ToQ(text));
}

// The text is not used: every string gets the font's line height.
int TPrinterCanvas::TextHeight(std::string_view) const {
  if (!painter_) return 0;
  return QFontMetrics(MakeQFont(Font), painter_->device()).height();
}

void TPrinterCanvas::SetFontSize(int points) {
  // Uses the program's single printer device and creates it if needed, even when no document is
  // open.
  const int dpi = Printer().Device()->resolution();
  // Points are 1/72 inch, and adding 36 before the division rounds to nearest: 10 points at 300
  // dpi give (3000+36)/72 = 42 rather than the truncated 41. The 64-bit product keeps large sizes
  // from overflowing.
  Font.Height = static_cast<int>((static_cast<long long>(points) * dpi + 36) / 72);
}

// ---- Printer ----

struct TPrinter::Impl {
  QPainter painter;
};

namespace {
// Made at the first use and freed with the application object: a printer
// device outliving it would be torn down without its platform.
QPrinter* g_device = nullptr;
void FreeDevice() {
  delete g_device;
  g_device = nullptr;
}
}  // namespace

TPrinter::TPrinter() : impl_(std::make_unique<Impl>()) {}
TPrinter::~TPrinter() = default;

QPrinter* TPrinter::Device() {
  if (!g_device) {
    g_device = new QPrinter(QPrinter::HighResolution);
    // With no default printer, the device writes a PDF at the fallback resolution.
    if (QPrinterInfo::defaultPrinter().isNull()) {
      g_device->setOutputFormat(QPrinter::PdfFormat);
      g_device->setResolution(kFallbackPrinterDpi);
    }
    g_device->setDocName(ToQ(Application.Title));
    // qAddPostRoutine runs FreeDevice when the application object is destroyed.
    qAddPostRoutine(FreeDevice);
  }
  return g_device;
}

// A document is open exactly while the painter is active, that is, between a successful begin and
// end.
bool TPrinter::Printing() const { return impl_->painter.isActive(); }

void TPrinter::BeginDoc() {
  if (Printing()) throw EProgramError("Printing in progress");
  QPrinter* device = Device();
  if (!impl_->painter.begin(device)) {
    // The message names the output file or the printer, depending on which kind of output failed
    // to start.
    if (device->outputFormat() == QPrinter::PdfFormat)
      throw EProgramError("Cannot write the file " + FromQ(device->outputFileName()));
    throw EProgramError("Cannot start printing on " + FromQ(device->printerName()));
  }
  impl_->painter.setRenderHint(QPainter::Antialiasing, false);
  Canvas.Attach(&impl_->painter);
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EProgramError("Printer is not currently printing");
  // The canvas is detached before end, so canvas calls after the document return early instead of
  // using the painter.
  Canvas.Attach(nullptr);
  if (!impl_->painter.end()) throw EProgramError("Printing failed");
}

void TPrinter::NewPage() {
  if (!Printing()) throw EProgramError("Printer is not currently printing");
  if (!Device()->newPage()) throw EProgramError("Printing failed");
}

int TPrinter::PageWidth() { return Device()->width(); }
int TPrinter::PageHeight() { return Device()->height(); }

TPrinter& Printer() {
  // A function-local static, built on the first call and shared by every caller.
  static TPrinter printer;
  return printer;
}

// ---- Print dialog ----

bool TPrintDialog::Execute() {
  QPrinter* device = Printer().Device();
  // Qt proposes the home folder itself as the file, which cannot be
  // written; a named file there can.
  if (device->outputFormat() == QPrinter::PdfFormat && device->outputFileName().isEmpty()) {
    const QString name = Application.Title.empty() ? QStringLiteral("print") : ToQ(Application.Title);
    device->setOutputFileName(QDir::homePath() + "/" + name + ".pdf");
  }
  // Choices made in the dialog are stored into the shared device; the parent may be null when no
  // window is active.
  QPrintDialog dlg(device, QApplication::activeWindow());
  dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
  return dlg.exec() == QDialog::Accepted;
}

// ---- The default printer's resolution ----

namespace {
int DefaultDpi() {
  // Computed once, on the first call; a default printer added or changed later is not seen.
  static int dpi = [] {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return kFallbackPrinterDpi;  // PDF output when no printer is installed
    QPrinter p(info, QPrinter::HighResolution);
    return p.resolution();
  }();
  return dpi;
}
}  // namespace

int PrinterDpiXOfDefault() { return DefaultDpi(); }
// The X and Y resolutions are always the same single value.
int PrinterDpiYOfDefault() { return DefaultDpi(); }

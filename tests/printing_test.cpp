// Printing: the command with its print dialog answered as a user would, and
// the page printed to a PDF file, rendered back with poppler's pdftoppm
// (pixels) and pdftotext (words and their places).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <set>

#include "construction/slots.h"
#include "files/crosswordfile.h"
#include "files/printing.h"
#include "face/vk1u1_4.h"
#include "platform/printer.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// Answers Qt's print dialog as a user would: picks printing to a PDF file
// and types the next file name, or presses Cancel for an empty name.
class PrintDialogAnswerer {
 public:
  explicit PrintDialogAnswerer(std::vector<std::string> files) {
    for (const std::string& f : files) files_.push_back(QString::fromStdString(f));
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  int Seen = 0;          // times a print dialog came up
  QString ProposedFile;  // the file name the dialog offered first

 private:
  // Acts whenever a print dialog is up and no press is on its way: one
  // still there after its button was pressed has refused the name (its own
  // warning, answered by a ModalAnswerer, came in between). The press is
  // queued, so that the dialog's own warning runs outside this timer.
  void Poll() {
    if (pending_) return;
    auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) return;
    ++Seen;
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    auto* printers = dlg->findChild<QComboBox*>("printers");
    auto* name = dlg->findChild<QLineEdit*>("filename");
    if (!buttons || !printers || !name || files_.empty()) {
      ADD_FAILURE() << "the print dialog lacks its printer list, file name or buttons, or came up once too often";
      dlg->reject();
      return;
    }
    const QString file = files_.front();
    files_.erase(files_.begin());
    QPointer<QAbstractButton> press = buttons->button(QDialogButtonBox::Cancel);
    if (!file.isEmpty()) {
      const int pdf = printers->findText("PDF", Qt::MatchContains);
      if (pdf < 0) {
        ADD_FAILURE() << "no PDF printer in the print dialog";
        dlg->reject();
        return;
      }
      printers->setCurrentIndex(pdf);
      if (ProposedFile.isEmpty()) ProposedFile = name->text();
      name->setText(file);
      press = buttons->button(QDialogButtonBox::Ok);
    }
    pending_ = true;
    QTimer::singleShot(0, dlg, [this, press] {
      pending_ = false;
      if (press) press->click();
    });
  }
  std::vector<QString> files_;
  QTimer timer_;
  bool pending_ = false;
};

// Runs a poppler tool; false when it is missing or fails.
bool RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << tool.toStdString() << " is missing (poppler-utils; scripts/setup installs it)";
    return false;
  }
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// A page (the first by default) rendered at 300 dots per inch, without
// smoothing, so that one pixel is one printer pixel and colours stay pure.
QImage RenderPage(const std::string& pdf, int page = 1) {
  const QString base = QString::fromStdString(pdf + "-page" + std::to_string(page));
  const QString n = QString::number(page);
  if (!RunTool("pdftoppm", {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", "-f", n, "-l", n,
                            QString::fromStdString(pdf), base}))
    return QImage();
  return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

struct PdfWord {
  double x, y;  // top-left corner, in 300 dpi pixels of the page
  std::string text;
  int page = 1;
};

std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const QString out = QString::fromStdString(pdf + "-words.html");
  std::vector<PdfWord> words;
  if (!RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), out})) return words;
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return words;
  const QString html = QString::fromUtf8(f.readAll());
  static const QRegularExpression re(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  int page = 0;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    words.push_back({m.captured(1).toDouble() * 300 / 72, m.captured(2).toDouble() * 300 / 72,
                     m.captured(3).toStdString(), page});
  }
  return words;
}

// The words of the page grouped into lines by their height, each line
// "x,y:text text".
struct PdfLine {
  double x, y;
  std::string text;
  int page = 1;
};
std::vector<PdfLine> PdfLines(const std::vector<PdfWord>& words, double left, double right) {
  std::vector<PdfLine> lines;
  for (const PdfWord& w : words) {
    if (w.x < left || w.x >= right) continue;
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const PdfLine& l) { return l.page == w.page && std::abs(l.y - w.y) < 4; });
    if (it == lines.end()) lines.push_back({w.x, w.y, w.text, w.page});
    else it->text += " " + w.text;
  }
  std::sort(lines.begin(), lines.end(),
            [](const PdfLine& a, const PdfLine& b) { return a.page != b.page ? a.page < b.page : a.y < b.y; });
  return lines;
}

// The box of the pixels of one colour.
QRect BoxOf(const QImage& img, QRgb colour) {
  int l = img.width(), t = img.height(), r = -1, b = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if ((line[x] & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
      l = std::min(l, x);
      t = std::min(t, y);
      r = std::max(r, x);
      b = std::max(b, y);
    }
  }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

int CountOf(const QImage& img, QRgb colour, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

const QRgb kYellow = qRgb(255, 255, 0), kWhite = qRgb(255, 255, 255), kMaroon = qRgb(128, 0, 0),
           kTeal = qRgb(0, 128, 128);

// The page laid out at the 300 dpi of these tests, in pixels from the
// printable area's top-left corner. The printout works every distance out
// from the resolution and rounds it to a pixel:
constexpr int kMargin = 30;       // 0.1 inch: the grid's and the across column's left edge
constexpr int kPageTop = 60;      // 0.2 inch: the title's line, and the first line of a further page
constexpr int kTitleLeft = 2 * kMargin;
constexpr int kGridTop = 150;     // 0.5 inch
constexpr int kCell = 60;         // 0.2 inch a cell
constexpr int kLine = 46;         // one line of the clues' font: 300 / 6.5 = 46.2
constexpr int kDownColumn = 1181;  // 100 mm = 3.937 inch = 1181.1: the down column's left edge
// On the field of 21 rows the tests start with: the grid's foot, the
// headings' line below it, the first clue line below them.
constexpr int kGridFoot = kGridTop + 21 * kCell;  // 1410
constexpr int kHeadingsTop = kGridFoot + kLine;   // 1456
constexpr int kFirstClueTop = kHeadingsTop + kLine;  // 1502

// The headings of the two lists, on the first page and on the pages that
// continue them.
bool IsHeading(const std::string& line) {
  for (const char* h : {"По горизонтали:", "По вертикали:", "По горизонтали (продолжение):", "По вертикали (продолжение):"})
    if (line == h) return true;
  return false;
}

// Clue lines as the page should read them, whitespace left out: every clue
// whole and in order, whatever the wrapping made of the blanks.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char ch : text)
    if (ch != ' ') out.push_back(ch);
  return out;
}

// What one column of a printout reads and where its lines stand.
struct ColumnText {
  std::string text;  // the column's lines in page order, squeezed
  std::vector<PdfLine> lines;
};

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowMainWindow();
    Filling = 0;
    PrinterDpiX = PrinterDpiY = 300;
    PrintFieldColor = RGBColor(255, 255, 0);
    MakeSmallCrossword();
    Form1->SetCaption(W("Кроссворд из файла 3.vk 5 сл"));
  }
  void TearDown() override {
    AnswersShown = 0;
    PrinterDpiX = PrinterDpiY = 300;
  }
  // Presses the print button; the dialog prints to `file` (or is cancelled
  // when it is empty). Returns the texts of the message boxes.
  std::vector<std::string> ClickPrint(const std::vector<std::string>& files, int* dialogs = nullptr) {
    ModalAnswerer boxes;
    boxes.Press("OK");
    PrintDialogAnswerer dialog(files);
    QTest::mouseClick(Form1->SpeedButton5.Widget(), Qt::LeftButton);
    if (dialogs) *dialogs = dialog.Seen;
    // A file the user can print to at once, never a bare folder.
    if (!dialog.ProposedFile.isEmpty()) {
      EXPECT_TRUE(dialog.ProposedFile.endsWith(".pdf")) << dialog.ProposedFile.toStdString();
    }
    return boxes.Texts;
  }
  std::vector<std::string> ClickPrint(const std::string& file, int* dialogs = nullptr) {
    return ClickPrint(std::vector<std::string>{file}, dialogs);
  }
  // The page's printable area begins this many pixels from the paper's
  // corner (at 300 dpi).
  QPointF Margin() const {
    const QMarginsF m = Printer().Device()->pageLayout().margins(QPageLayout::Point);
    return {m.left() * 300 / 72, m.top() * 300 / 72};
  }
  std::string Pdf(const char* name) const { return dir.Path() + "/" + name; }
  // The printed lines of the two clue columns (below the grid on the first
  // page, everything on the next ones), headings left out; also checks on
  // every page that no ink lies in the gap before the down column and that
  // no line fell below the printable area. Returns the number of pages.
  int ReadColumns(const std::string& pdf, ColumnText& across, ColumnText& down) {
    const QPointF m = Margin();
    const int L = kMargin, X2 = kDownColumn, B = FieldRows * kCell + kGridTop;
    const auto words = PdfWords(pdf);
    int pages = 0;
    for (const PdfWord& w : words) pages = std::max(pages, w.page);
    const int pageHeight = Printer().PageHeight();
    for (const PdfWord& w : words)
      EXPECT_LT(w.y, m.y() + pageHeight - 20) << "below the printable area: " << w.text;
    for (int p = 1; p <= pages; ++p) {
      const QImage page = RenderPage(pdf, p);
      if (page.isNull()) return pages;
      // The gap between the columns, under the grid.
      const QRect gap(static_cast<int>(X2 - L + 3 + m.x()), static_cast<int>((p == 1 ? B + 1 : 0) + m.y()), L - 5,
                      static_cast<int>(page.height() - m.y() - (p == 1 ? B + 1 : 0)));
      EXPECT_EQ(CountOf(page, kWhite, gap), gap.width() * gap.height()) << "ink between the columns on page " << p;
    }
    for (auto [col, left, right] : {std::tuple{&across, 0.0, X2 + m.x() - 5}, std::tuple{&down, X2 + m.x() - 5, 1e9}}) {
      for (const PdfLine& l : PdfLines(words, left, right)) {
        if (l.page == 1 && l.y < B + m.y()) continue;  // title and grid numbers
        if (IsHeading(l.text)) continue;
        col->text += Squeezed(l.text);
        col->lines.push_back(l);
      }
    }
    return pages;
  }
  // The clue lines of words `first` to `last` as the list holds them.
  static std::string ExpectedLines(int first, int last) {
    std::string text;
    for (int k = first; k <= last; ++k)
      text += Squeezed(U(Form1->Grid1.Cells(0, k - 1)) + U(Form1->Grid1.Cells(1, k - 1)));
    return text;
  }
  ScratchFolder dir;
};

TEST_F(PrintingTest, NotReadyWithoutTheFirstClue) {
  Form1->Grid1.SetCells(1, 0, "");
  int dialogs = -1;
  const auto texts = ClickPrint(Pdf("none.pdf"), &dialogs);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Кроссворд не готов");
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("none.pdf"))));
}

TEST_F(PrintingTest, CancelPrintsNothing) {
  int dialogs = 0;
  EXPECT_TRUE(ClickPrint(std::string(), &dialogs).empty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(Printer().Printing());
  EXPECT_TRUE(QDir(QString::fromStdString(dir.Path())).entryList({"*.pdf"}).isEmpty());
}

// The page at 300 dpi with a field of 21 rows: cells of 60 pixels, margin
// 30, grid from 150 to 1410, lines 46 apart, the down column at 1181.
TEST_F(PrintingTest, PageOfASmallCrossword) {
  ASSERT_EQ(FieldRows, 21);
  AcrossCount = 0;  // recounted by the command
  EXPECT_TRUE(ClickPrint(Pdf("page.pdf")).empty());
  EXPECT_EQ(AcrossCount, 2);
  const QImage page = RenderPage(Pdf("page.pdf"));
  ASSERT_FALSE(page.isNull());
  const QPointF m = Margin();

  // The frame filled with the field colour, inside its one-pixel outline.
  const QRect frame = BoxOf(page, kYellow);
  EXPECT_NEAR(frame.left(), kMargin + 1 + m.x(), 1.5);
  EXPECT_NEAR(frame.top(), kGridTop + 1 + m.y(), 1.5);
  EXPECT_NEAR(frame.right(), kMargin + 21 * kCell - 2 + m.x(), 1.5);
  EXPECT_NEAR(frame.bottom(), kGridFoot - 2 + m.y(), 1.5);
  // Word cells white, empty cells in the field colour.
  auto centre = [&](int cx, int cy) {
    return page.pixel(static_cast<int>(kMargin + kCell * cx + kCell / 2 + m.x()),
                      static_cast<int>(kGridTop + kCell * cy + kCell / 2 + m.y()));
  };
  for (int cx = 0; cx < 5; ++cx) {
    EXPECT_EQ(centre(cx, 0), kWhite) << cx;
    EXPECT_EQ(centre(cx, 2), kWhite) << cx;
    EXPECT_EQ(centre(cx, 1), cx % 2 == 0 ? kWhite : kYellow) << cx;
  }
  EXPECT_EQ(centre(10, 10), kYellow);
  EXPECT_EQ(centre(5, 0), kYellow);
  // Numbers in maroon in the first cells of words only.
  auto cell = [&](int cx, int cy) {
    return QRect(static_cast<int>(kMargin + kCell * cx + m.x()) + 2,
                 static_cast<int>(kGridTop + kCell * cy + m.y()) + 2, kCell - 4, kCell - 4);
  };
  EXPECT_GT(CountOf(page, kMaroon, cell(0, 0)), 20);
  EXPECT_GT(CountOf(page, kMaroon, cell(2, 0)), 20);
  EXPECT_GT(CountOf(page, kMaroon, cell(0, 2)), 20);
  EXPECT_EQ(CountOf(page, kMaroon, cell(1, 0)), 0);
  EXPECT_EQ(CountOf(page, kMaroon, cell(2, 2)), 0);
  // The headings in teal, one line below the grid.
  EXPECT_GT(CountOf(page, kTeal,
                    QRect(static_cast<int>(kMargin + m.x()), static_cast<int>(kHeadingsTop + m.y()), 300, kLine)),
            50);
  EXPECT_GT(CountOf(page, kTeal,
                    QRect(static_cast<int>(kDownColumn + m.x()), static_cast<int>(kHeadingsTop + m.y()), 300, kLine)),
            50);

  // The words and where they stand.
  const auto words = PdfWords(Pdf("page.pdf"));
  const auto left = PdfLines(words, 0, kDownColumn + m.x() - 5), right = PdfLines(words, kDownColumn + m.x() - 5, 1e9);
  // A clue line begins with its right-aligned number ("  1 "), so its first
  // word stands two blanks (of Liberation Sans at 8 points) right of the
  // line's start.
  const double b2 = 2 * 33 * 569.0 / 2048;
  struct Want {
    double x, y;
    const char* text;
  };
  const Want wantLeft[] = {{kTitleLeft, kPageTop, "Кроссворд из файла 3.vk 5 сл"},
                           {kMargin, kHeadingsTop, "По горизонтали:"},
                           {kMargin + b2, kFirstClueTop, "1 Единица речи"},
                           {kMargin + b2, kFirstClueTop + kLine, "4 Её читают"}};
  const Want wantRight[] = {{kDownColumn, kHeadingsTop, "По вертикали:"},
                            {kDownColumn + b2, kFirstClueTop, "1 Ветка дерева"},
                            {kDownColumn + b2, kFirstClueTop + kLine, "2 Линии вращения"},
                            {kDownColumn + b2, kFirstClueTop + 2 * kLine, "3 Жалящее насекомое"}};
  // The grid's own numbers stand between the title and the headings.
  std::vector<PdfLine> below;
  for (const PdfLine& l : left)
    if (l.y < kGridTop + m.y() || l.y > kGridFoot + m.y()) below.push_back(l);
  ASSERT_EQ(below.size(), std::size(wantLeft));
  ASSERT_EQ(right.size(), std::size(wantRight));
  for (std::size_t i = 0; i < below.size(); ++i) {
    EXPECT_EQ(below[i].text, wantLeft[i].text);
    EXPECT_NEAR(below[i].x, wantLeft[i].x + m.x(), 2) << wantLeft[i].text;
    EXPECT_NEAR(below[i].y, wantLeft[i].y + m.y(), 4) << wantLeft[i].text;
  }
  for (std::size_t i = 0; i < right.size(); ++i) {
    EXPECT_EQ(right[i].text, wantRight[i].text);
    EXPECT_NEAR(right[i].x, wantRight[i].x + m.x(), 2) << wantRight[i].text;
    EXPECT_NEAR(right[i].y, wantRight[i].y + m.y(), 4) << wantRight[i].text;
  }
  // Lines of one font lie exactly one line height apart.
  EXPECT_NEAR(below[3].y - below[2].y, kLine, 1);
  EXPECT_NEAR(below[2].y - below[1].y, kLine, 1);
  EXPECT_NEAR(right[3].y - right[1].y, 2 * kLine, 1);
  EXPECT_NEAR(below[1].y, right[0].y, 1);
}

// Each word's number stands in the top-left corner of its first cell: 3
// pixels right of the cell's left line and 1 below its top line (a number
// of one digit keeps its blank in front). At 300 dpi the cells are 60
// pixels from (30, 150).
TEST_F(PrintingTest, GridNumbersStandInTheirCellsCorner) {
  Form1->Grid1.SetCells(0, 4, " 12");  // оса, from (4, 0): two digits, no blank
  EXPECT_TRUE(ClickPrint(Pdf("numbers.pdf")).empty());
  const QPointF m = Margin();
  const double blank = 33 * 569.0 / 2048;  // a blank of Liberation Sans at 8 points
  struct Want {
    int cx, cy;
    const char* text;
    double lead;  // the blank in front
  } const wants[] = {{0, 0, "1", blank}, {2, 0, "2", blank}, {4, 0, "12", 0}, {0, 2, "4", blank}};
  std::vector<PdfWord> grid;
  for (const PdfWord& w : PdfWords(Pdf("numbers.pdf")))
    if (w.y > kGridTop + m.y() - 5 && w.y < kGridFoot + m.y()) grid.push_back(w);
  // 1 is printed twice on one place (слово and сук), which the text of the
  // page holds once: four numbers.
  for (const Want& want : wants) {
    SCOPED_TRACE(want.text);
    const double x = kMargin + kCell * want.cx + 3 + want.lead + m.x(), y = kGridTop + kCell * want.cy + 1 + m.y();
    int found = 0;
    for (const PdfWord& w : grid) {
      if (w.text != want.text) continue;
      ++found;
      EXPECT_NEAR(w.x, x, 2);
      EXPECT_NEAR(w.y, y, 4);
    }
    EXPECT_EQ(found, 1);
  }
  EXPECT_EQ(grid.size(), 4u);
}

TEST_F(PrintingTest, SolutionViewPrintsAnswerAndHyphen) {
  AnswersShown = 1;
  Form1->Grid1.SetCells(0, 4, "123");
  EXPECT_TRUE(ClickPrint(Pdf("answers.pdf")).empty());
  const auto words = PdfWords(Pdf("answers.pdf"));
  const double x2 = kDownColumn + Margin().x();
  std::vector<std::string> left, right;
  for (const PdfLine& l : PdfLines(words, 0, x2 - 5)) left.push_back(l.text);
  for (const PdfLine& l : PdfLines(words, x2 - 5, 1e9)) right.push_back(l.text);
  const std::vector<std::string> across = {"По горизонтали:", "1 слово- Единица речи", "4 книга- Её читают"};
  const std::vector<std::string> down = {"По вертикали:", "1 сук- Ветка дерева", "2 оси- Линии вращения",
                                         "123 оса- Жалящее насекомое"};
  EXPECT_EQ(std::vector<std::string>(left.end() - 3, left.end()), across);
  EXPECT_EQ(right, down);
  // A number of three digits has no blank before it: the line starts at
  // the down column's x.
  const PdfLine last = PdfLines(words, x2 - 5, 1e9).back();
  EXPECT_NEAR(last.x, x2, 2);
  // In the grid the number 123 shows as 23.
  bool gridShows23 = false;
  for (const PdfWord& w : words) gridShows23 |= w.text == "23" && w.y < kGridFoot + Margin().y();
  EXPECT_TRUE(gridShows23);
}

// The layout follows the resolution read at start-up, whatever the device's:
// at 600 dpi the cells are 120 pixels, the margin 60, the grid's top 300 and
// the lines 92 apart, here on a device of 300 dpi.
TEST_F(PrintingTest, LayoutFollowsTheStartUpResolution) {
  LayPattern({"#####", "#.#.#", "#####"}, 19);
  for (int r = 0; r < WordCount; ++r) Form1->Grid1.SetCells(1, r, " clue" + std::to_string(r + 1));
  PrinterDpiX = PrinterDpiY = 600;
  EXPECT_TRUE(ClickPrint(Pdf("dpi600.pdf")).empty());
  const QImage page = RenderPage(Pdf("dpi600.pdf"));
  ASSERT_FALSE(page.isNull());
  const QPointF m = Margin();
  // Every distance twice the one at 300 dpi, each rounded the same way.
  const int margin = 2 * kMargin, top = 2 * kGridTop, cell = 2 * kCell, line = 2 * kLine;
  const int foot = top + 19 * cell;  // 2580
  const QRect frame = BoxOf(page, kYellow);
  EXPECT_NEAR(frame.left(), margin + 1 + m.x(), 1.5);
  EXPECT_NEAR(frame.top(), top + 1 + m.y(), 1.5);
  EXPECT_NEAR(frame.width(), 19 * cell - 2, 1.5);
  EXPECT_NEAR(frame.height(), 19 * cell - 2, 1.5);
  EXPECT_EQ(page.pixel(static_cast<int>(margin + cell / 2 + m.x()), static_cast<int>(top + cell / 2 + m.y())), kWhite);
  EXPECT_EQ(page.pixel(static_cast<int>(margin + cell * 3 / 2 + m.x()), static_cast<int>(top + cell * 3 / 2 + m.y())),
            kYellow);
  const auto lines = PdfLines(PdfWords(Pdf("dpi600.pdf")), 0, 2 * kDownColumn + m.x() - 5);
  std::vector<PdfLine> below;
  for (const PdfLine& l : lines)
    if (l.y > foot + m.y()) below.push_back(l);
  ASSERT_EQ(below.size(), 3u);
  EXPECT_EQ(below[0].text, "По горизонтали:");
  EXPECT_EQ(below[1].text, "1 clue1");
  EXPECT_NEAR(below[0].x, margin + m.x(), 2);
  EXPECT_NEAR(below[0].y, foot + line + m.y(), 4);
  EXPECT_NEAR(below[2].y - below[1].y, line, 1);
}

// A word list that still holds a clue while the word table is empty: the
// title, the empty frame and the two headings.
TEST_F(PrintingTest, NoWordsButAClue) {
  ClearCrossword();
  Form1->Grid1.SetCells(1, 0, " left over");
  EXPECT_TRUE(ClickPrint(Pdf("empty.pdf")).empty());
  const QImage page = RenderPage(Pdf("empty.pdf"));
  ASSERT_FALSE(page.isNull());
  const QRect frame = BoxOf(page, kYellow);
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(CountOf(page, kYellow, frame), frame.width() * frame.height());
  std::vector<std::string> lines;
  for (const PdfLine& l : PdfLines(PdfWords(Pdf("empty.pdf")), 0, 1e9)) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Кроссворд из файла 3.vk 5 сл", "По горизонтали: По вертикали:"}));
}

// The dialog itself refuses a file in a missing folder and the user then
// cancels; a document that cannot be started reports the file.
TEST_F(PrintingTest, FileThatCannotBeWritten) {
  const std::string bad = dir.Path() + "/no such folder/x.pdf";
  int dialogs = 0;
  const auto texts = ClickPrint(std::vector<std::string>{bad, ""}, &dialogs);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(texts.size(), 1u);  // the dialog's own warning
  EXPECT_FALSE(Printer().Printing());
  EXPECT_TRUE(QDir(QString::fromStdString(dir.Path())).entryList({"*.pdf"}).isEmpty());

  Printer().Device()->setOutputFileName(QString::fromStdString(bad));
  try {
    PrintCrossword();
    ADD_FAILURE() << "printed to a missing folder";
  } catch (const EProgramError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write the file " + bad);
  }
  EXPECT_FALSE(Printer().Printing());
  // The next print works.
  EXPECT_TRUE(ClickPrint(Pdf("after.pdf")).empty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Pdf("after.pdf"))));
}

// The shipped sample crossword: two clean columns, every clue whole, the
// first lines where the layout puts them. The clues are read from the
// crossword as loaded, so a new sample does not break the test.
TEST_F(PrintingTest, SampleCrosswordPrintsTwoCleanColumns) {
  QFile::copy(QString::fromStdString(SourceDir() + "/assets/data/1.vk"), QString::fromStdString(dir.Data() + "/1.vk"));
  Form1->CheckBox3.SetChecked(false);
  CrosswordFileName = "1.vk";
  {
    ModalAnswerer none(500);
    LoadCrossword();
    ASSERT_TRUE(none.Texts.empty()) << none.Texts.front();
  }
  ASSERT_GT(WordCount, 0);
  Form1->SetCaption(W("Кроссворд из файла 1.vk"));
  EXPECT_TRUE(ClickPrint(Pdf("sample.pdf")).empty());
  ColumnText across, down;
  ReadColumns(Pdf("sample.pdf"), across, down);
  EXPECT_EQ(across.text, ExpectedLines(1, AcrossCount));
  EXPECT_EQ(down.text, ExpectedLines(AcrossCount + 1, WordCount));
  const double B = FieldRows * kCell + kGridTop;
  ASSERT_FALSE(across.lines.empty());
  ASSERT_FALSE(down.lines.empty());
  EXPECT_NEAR(across.lines[0].y, B + 2 * kLine + Margin().y(), 4);
  EXPECT_NEAR(down.lines[0].y, B + 2 * kLine + Margin().y(), 4);
}

// Sixty words with long clues: lines wrap inside their column, a word wider
// than the column breaks inside it, and the lists go on over further pages
// under both headings, nothing lost below the printable area.
TEST_F(PrintingTest, LongCluesWrapAndGoOnToNewPages) {
  // Eleven rows of five across words, crossed by five down words.
  std::vector<std::string> rows;
  for (int y = 0; y < 21; ++y) rows.push_back(y % 2 == 0 ? "###.###.###.###.###" : ".#...#...#...#...#.");
  LayPattern(rows, 21);
  ASSERT_EQ(WordCount, 60);
  for (int r = 0; r < WordCount; ++r) {
    std::string clue = " Подсказка " + std::to_string(r + 1) + ":";
    for (int i = 0; i < 12; ++i) clue += " длинное слово";
    if (r == 3) clue = " " + std::string(40, 'W') + "Ж" + std::string(30, 'W');  // no blank to break at
    Form1->Grid1.SetCells(1, r, W(clue.c_str()));
  }
  EXPECT_TRUE(ClickPrint(Pdf("long.pdf")).empty());
  ColumnText across, down;
  const int pages = ReadColumns(Pdf("long.pdf"), across, down);
  EXPECT_GE(pages, 2);
  EXPECT_EQ(across.text, ExpectedLines(1, AcrossCount));
  EXPECT_EQ(down.text, ExpectedLines(AcrossCount + 1, WordCount));
  // More printed lines than clues: they wrapped.
  EXPECT_GT(across.lines.size(), static_cast<std::size_t>(AcrossCount));
  // On each page the lines of a column lie one line height apart.
  for (std::size_t i = 1; i < across.lines.size(); ++i)
    if (across.lines[i].page == across.lines[i - 1].page) {
      EXPECT_NEAR(across.lines[i].y - across.lines[i - 1].y, kLine, 1);
    }
  // The second page begins with both headings at the top, then the lines.
  const QPointF m = Margin();
  std::vector<PdfLine> second;
  for (const PdfLine& l : PdfLines(PdfWords(Pdf("long.pdf")), 0, 1e9))
    if (l.page == 2) second.push_back(l);
  ASSERT_FALSE(second.empty());
  // They say that the lists go on: the first line there may be the rest of
  // a clue begun on page 1.
  EXPECT_EQ(second[0].text.rfind("По горизонтали (продолжение):", 0), 0u) << second[0].text;
  EXPECT_NE(second[0].text.find("По вертикали (продолжение):"), std::string::npos) << second[0].text;
  EXPECT_NEAR(second[0].y, kPageTop + m.y(), 4);
  ASSERT_GT(second.size(), 1u);
  EXPECT_NEAR(second[1].y, kPageTop + kLine + m.y(), 4);
  const QImage page2 = RenderPage(Pdf("long.pdf"), 2);
  ASSERT_FALSE(page2.isNull());
  EXPECT_GT(
      CountOf(page2, kTeal, QRect(static_cast<int>(kMargin + m.x()), static_cast<int>(kPageTop + m.y()), 300, kLine)),
      50);
  EXPECT_GT(CountOf(page2, kTeal,
                    QRect(static_cast<int>(kDownColumn + m.x()), static_cast<int>(kPageTop + m.y()), 300, kLine)),
            50);
  EXPECT_EQ(BoxOf(page2, kYellow), QRect());  // the grid only on the first page
}

// The words of a printout with their boxes, in 300 dpi pixels of the page.
struct PdfBox {
  double x0, y0, x1, y1;
  std::string text;
  int page;
};
std::vector<PdfBox> PdfBoxes(const std::string& pdf) {
  const QString out = QString::fromStdString(pdf + "-boxes.html");
  std::vector<PdfBox> boxes;
  if (!RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), out})) return boxes;
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return boxes;
  const QString html = QString::fromUtf8(f.readAll());
  static const QRegularExpression re(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  int page = 0;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    const double k = 300.0 / 72;
    boxes.push_back({m.captured(1).toDouble() * k, m.captured(2).toDouble() * k, m.captured(3).toDouble() * k,
                     m.captured(4).toDouble() * k, m.captured(5).toStdString(), page});
  }
  return boxes;
}

// A maximised window holds a field of 55 rows, wider and taller than the
// paper at 0.2 inch a cell (one of 36 rows is too wide only). Whatever the
// pattern, the grid is printed whole on page 1 inside the printable area,
// cut to the columns and rows of its words, each number in its word's first
// cell; every clue is found in the text of the document, in its column, in
// order and in the clues' font, and no word lies outside the printable area.
// Each test below checks one of these on every field of LargeFields().
struct LargeField {
  const char* name;
  int size;                                // of the field
  std::vector<std::pair<int, int>> cells;  // column, row of word cells; none: the sample crossword
  bool cluesOnPage2;                       // the grid leaves no room for a clue line
};

std::vector<LargeField> LargeFields() {
  // Words need a crossing: each corner holds an across and a down word
  // that share their first or last cell.
  std::vector<std::pair<int, int>> corners, column, wide, inner;
  for (int i = 0; i < 5; ++i) {
    corners.push_back({i, 0});        // top left
    corners.push_back({0, i});
    corners.push_back({50 + i, 54});  // bottom right
    corners.push_back({54, 50 + i});
    wide.push_back({i, 0});
    wide.push_back({0, i});
    wide.push_back({31 + i, 35});
    wide.push_back({35, 31 + i});
    // Words away from the field's edges: the cut begins at column 7, row 5.
    inner.push_back({7 + i, 5});
    inner.push_back({7, 5 + i});
    inner.push_back({36 + i, 30});
    inner.push_back({40, 26 + i});
  }
  // A narrow grid of the full height: two down words in one column, each
  // crossed at its end by an across word (one to the right, one to the
  // left, so that the frame shows its fill in every row).
  for (int y = 0; y < 55; ++y)
    if (y < 19 || y >= 36) column.push_back({3, y});
  for (int x = 0; x < 4; ++x) {
    column.push_back({x + 4, 0});
    column.push_back({x, 54});
  }
  return {{"sample", 55, {}, false},
          {"corners", 55, corners, false},
          {"column", 55, column, true},
          {"too wide only", 36, wide, false},
          {"inner", 55, inner, false}};
}

class LargeFieldTest : public PrintingTest {
 protected:
  // Margins of an inch: what falls outside the printable area still lies
  // on the paper, where the text reader finds it.
  void SetUp() override {
    PrintingTest::SetUp();
    margins_ = Printer().Device()->pageLayout().margins(QPageLayout::Point);
    ASSERT_TRUE(Printer().Device()->setPageMargins(QMarginsF(72, 72, 72, 72), QPageLayout::Point));
  }
  void TearDown() override {
    FieldRows = FieldCols = 21;
    Printer().Device()->setPageMargins(margins_, QPageLayout::Point);
    PrintingTest::TearDown();
  }
  // Lays the field (or loads the sample crossword onto a field of 55 rows),
  // gives every word a clue and prints it to `pdf`.
  void PrintField(const LargeField& c, std::string& pdf) {
    if (c.cells.empty()) {
      QFile::copy(QString::fromStdString(SourceDir() + "/assets/data/1.vk"),
                  QString::fromStdString(dir.Data() + "/1.vk"));
      Form1->CheckBox3.SetChecked(false);
      CrosswordFileName = "1.vk";
      ModalAnswerer none(500);
      LoadCrossword();
      ASSERT_TRUE(none.Texts.empty()) << none.Texts.front();
      FieldRows = FieldCols = 55;
    } else {
      std::vector<std::string> rows(c.size, std::string(c.size, '.'));
      for (auto [x, y] : c.cells) rows[y][x] = '#';
      LayPattern(rows, c.size);
      for (int k = 1; k <= WordCount; ++k)
        Form1->Grid1.SetCells(1, k - 1, W((" Подсказка номер " + std::to_string(k)).c_str()));
    }
    ASSERT_GT(WordCount, 1);
    pdf = Pdf((std::string(c.name) + ".pdf").c_str());
    EXPECT_TRUE(ClickPrint(pdf).empty());
  }
  // PrintField, then page 1 rendered and the box of the grid's frame on it
  // (the field colour's pixels).
  void PrintAndFindFrame(const LargeField& c, std::string& pdf, QImage& page1, QRect& frame) {
    ASSERT_NO_FATAL_FAILURE(PrintField(c, pdf));
    page1 = RenderPage(pdf, 1);
    ASSERT_FALSE(page1.isNull());
    frame = BoxOf(page1, kYellow);
    ASSERT_FALSE(frame.isNull());
  }
  // The grid's words' numbers as the word list shows them, blanks left out.
  static std::set<std::string> Numbers() {
    std::set<std::string> numbers;  // a cell may start two words of one number
    for (int k = 1; k <= WordCount; ++k) numbers.insert(Number(k));
    return numbers;
  }
  static std::string Number(int k) {
    const std::string n = U(Form1->Grid1.Cells(0, k - 1));
    return n.substr(n.find_first_not_of(' '));
  }
  // The clue lines of one column (from `left` to `right`), squeezed; on
  // page 1 only those below the grid's frame, headings left out.
  static std::string ColumnBelow(const std::string& pdf, const QRect& frame, double left, double right) {
    std::string text;
    for (const PdfLine& l : PdfLines(PdfWords(pdf), left, right)) {
      if (l.page == 1 && l.y < frame.bottom()) continue;  // title and grid numbers
      if (IsHeading(l.text)) continue;
      text += Squeezed(l.text);
    }
    return text;
  }

 private:
  QMarginsF margins_;
};

TEST_F(LargeFieldTest, NoWordOutsideThePrintableArea) {
  for (const LargeField& c : LargeFields()) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    ASSERT_NO_FATAL_FAILURE(PrintField(c, pdf));
    const QPointF m = Margin();
    const double pageW = Printer().PageWidth(), pageH = Printer().PageHeight();
    const auto boxes = PdfBoxes(pdf);
    ASSERT_FALSE(boxes.empty());
    for (const PdfBox& b : boxes) {
      EXPECT_LE(b.y1, m.y() + pageH + 1) << "below the printable area on page " << b.page << ": " << b.text;
      EXPECT_LE(b.x1, m.x() + pageW + 1) << "right of the printable area on page " << b.page << ": " << b.text;
    }
  }
}

// The grid's frame lies inside the printable area of page 1, and every
// word's number inside the frame.
TEST_F(LargeFieldTest, WholeGridOnThePrintableAreaOfPageOne) {
  for (const LargeField& c : LargeFields()) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    QImage page1;
    QRect frame;
    ASSERT_NO_FATAL_FAILURE(PrintAndFindFrame(c, pdf, page1, frame));
    const QPointF m = Margin();
    EXPECT_LE(frame.right(), m.x() + Printer().PageWidth());
    EXPECT_LE(frame.bottom(), m.y() + Printer().PageHeight());
    std::set<std::string> inFrame;
    for (const PdfBox& b : PdfBoxes(pdf))
      if (b.page == 1 && frame.contains(QPoint(static_cast<int>(b.x0 + 1), static_cast<int>(b.y0 + 1))))
        inFrame.insert(b.text);
    EXPECT_EQ(inFrame, Numbers());
  }
}

// The grid holds the columns and rows from the first to the last with a
// word cell, no more: the frame is as wide and as high as so many cells,
// its last column and its last row hold word cells, and every number
// stands inside the first cell of a word of that number.
TEST_F(LargeFieldTest, GridCutToItsWordsWithEachNumberInItsFirstCell) {
  for (const LargeField& c : LargeFields()) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    QImage page1;
    QRect frame;
    ASSERT_NO_FATAL_FAILURE(PrintAndFindFrame(c, pdf, page1, frame));
    int x0 = c.size, y0 = c.size, x1 = -1, y1 = -1;
    for (int k = 1; k <= WordCount; ++k) {
      x0 = std::min<int>(x0, WordX[k]);
      y0 = std::min<int>(y0, WordY[k]);
      x1 = std::max<int>(x1, WordX[k] + (WordDir[k] == 0 ? WordLen[k] - 1 : 0));
      y1 = std::max<int>(y1, WordY[k] + (WordDir[k] == 0 ? 0 : WordLen[k] - 1));
    }
    const int cols = x1 - x0 + 1, rows = y1 - y0 + 1;
    // The frame's fill lies inside its one-pixel outline, from L + 1 to R - 2.
    const int cellW = (frame.width() + 2) / cols, cellH = (frame.height() + 2) / rows;
    ASSERT_GT(cellW, 2);
    EXPECT_EQ(cols * cellW, frame.width() + 2) << cols << " columns";
    EXPECT_EQ(rows * cellH, frame.height() + 2) << rows << " rows";
    EXPECT_EQ(cellW, cellH);
    EXPECT_GT(CountOf(page1, kWhite, QRect(frame.right() - cellW + 3, frame.top(), cellW - 4, frame.height())), 0)
        << "the last column holds no word cell";
    EXPECT_GT(CountOf(page1, kWhite, QRect(frame.left(), frame.bottom() - cellH + 3, frame.width(), cellH - 4)), 0)
        << "the last row holds no word cell";
    for (const PdfBox& b : PdfBoxes(pdf)) {
      if (b.page != 1 || !frame.contains(QPoint(static_cast<int>(b.x0 + 1), static_cast<int>(b.y0 + 1)))) continue;
      bool inItsCell = false;
      for (int k = 1; k <= WordCount && !inItsCell; ++k) {
        if (Number(k) != b.text) continue;
        const double left = frame.left() - 1 + (WordX[k] - x0) * cellW, top = frame.top() - 1 + (WordY[k] - y0) * cellH;
        inItsCell = b.x0 >= left - 1 && b.x1 <= left + cellW + 1 && b.y0 >= top - 1 && b.y1 <= top + cellH + 1;
      }
      EXPECT_TRUE(inItsCell) << "number " << b.text << " at " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1
                             << ", cells of " << cellW;
    }
  }
}

// The clues and their headings in the font of 8 points (33 pixels at
// 300 dpi), whatever the grid's numbers were shrunk to.
TEST_F(LargeFieldTest, CluesKeepTheirFont) {
  for (const LargeField& c : LargeFields()) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    QImage page1;
    QRect frame;
    ASSERT_NO_FATAL_FAILURE(PrintAndFindFrame(c, pdf, page1, frame));
    for (const PdfBox& b : PdfBoxes(pdf))
      if (b.page > 1 || b.y0 > frame.bottom()) {
        EXPECT_GT(b.y1 - b.y0, 30) << "in a smaller font: " << b.text;
      }
  }
}

// The clues: both columns whole and in order; on page 1 only below the
// grid, or not at all when no line fits there.
TEST_F(LargeFieldTest, EveryClueInItsColumnInOrder) {
  for (const LargeField& c : LargeFields()) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    QImage page1;
    QRect frame;
    ASSERT_NO_FATAL_FAILURE(PrintAndFindFrame(c, pdf, page1, frame));
    const double split = kDownColumn + Margin().x() - 5;
    bool textUnderGrid = false;
    for (const PdfLine& l : PdfLines(PdfWords(pdf), 0, 1e9)) {
      if (l.page == 1 && l.y < frame.bottom()) continue;  // title and grid numbers
      textUnderGrid |= l.page == 1;
    }
    EXPECT_EQ(ColumnBelow(pdf, frame, 0.0, split), ExpectedLines(1, AcrossCount));
    EXPECT_EQ(ColumnBelow(pdf, frame, split, 1e9), ExpectedLines(AcrossCount + 1, WordCount));
    EXPECT_EQ(textUnderGrid, !c.cluesOnPage2);
  }
}

// A grid that leaves no room for a clue line under it: both headings at the
// top of page 2, the lines under them.
TEST_F(LargeFieldTest, NoRoomUnderTheGridStartsTheCluesOnPageTwo) {
  int fields = 0;
  for (const LargeField& c : LargeFields()) {
    if (!c.cluesOnPage2) continue;
    ++fields;
    SCOPED_TRACE(c.name);
    std::string pdf;
    ASSERT_NO_FATAL_FAILURE(PrintField(c, pdf));
    const QPointF m = Margin();
    std::vector<PdfLine> second;
    for (const PdfLine& l : PdfLines(PdfWords(pdf), 0, 1e9))
      if (l.page == 2) second.push_back(l);
    ASSERT_GT(second.size(), 1u);
    EXPECT_EQ(second[0].text.rfind("По горизонтали:", 0), 0u) << second[0].text;
    EXPECT_NE(second[0].text.find("По вертикали:"), std::string::npos) << second[0].text;
    EXPECT_NEAR(second[0].y, kPageTop + m.y(), 4);
    EXPECT_NEAR(second[1].y, kPageTop + kLine + m.y(), 4);
  }
  EXPECT_EQ(fields, 1);
}

// The headings stand under the grid only with room for a clue line below
// them; else they go over to the next page with the lines. The page is cut
// short by its bottom margin, a little below the grid (at 300 dpi the grid
// ends at 1410, the headings' line takes 46 pixels, and so does each clue's).
TEST_F(PrintingTest, HeadingsStayOnlyWithAClueLineUnderThem) {
  struct Case {
    int room;            // pixels from the grid's foot to the page's
    bool headingsBelow;  // on page 1
  } cases[] = {{110, false}, {200, true}};
  QPrinter& device = *Printer().Device();
  const QMarginsF margins = device.pageLayout().margins(QPageLayout::Point);
  const double paper = device.pageLayout().fullRect(QPageLayout::Point).height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    const double bottom = paper - margins.top() - (kGridFoot + c.room) * 72.0 / 300;
    ASSERT_TRUE(device.setPageMargins(QMarginsF(margins.left(), margins.top(), margins.right(), bottom),
                                      QPageLayout::Point));
    ASSERT_NEAR(Printer().PageHeight(), kGridFoot + c.room, 2);
    const std::string pdf = Pdf(("room" + std::to_string(c.room) + ".pdf").c_str());
    EXPECT_TRUE(ClickPrint(pdf).empty());
    const QPointF m = Margin();
    std::vector<PdfLine> below, second;
    for (const PdfLine& l : PdfLines(PdfWords(pdf), 0, 1e9)) {
      if (l.page == 1 && l.y > kGridFoot + m.y()) below.push_back(l);
      if (l.page == 2) second.push_back(l);
    }
    if (c.headingsBelow) {
      // The headings, and under them the first clues of each list.
      ASSERT_GE(below.size(), 2u);
      EXPECT_EQ(below[0].text.rfind("По горизонтали", 0), 0u) << below[0].text;
      EXPECT_NEAR(below[0].y, kHeadingsTop + m.y(), 4);
      EXPECT_EQ(below[1].text.rfind("1 Единица речи", 0), 0u) << below[1].text;
      EXPECT_NEAR(below[1].y, kFirstClueTop + m.y(), 4);
    } else {
      EXPECT_TRUE(below.empty()) << "alone at the foot of page 1: " << below[0].text;
      const QImage page1 = RenderPage(pdf, 1);
      ASSERT_FALSE(page1.isNull());
      EXPECT_EQ(CountOf(page1, kTeal, QRect(0, static_cast<int>(kGridFoot + m.y()), page1.width(),
                                           page1.height() - static_cast<int>(kGridFoot + m.y()))), 0);
      ASSERT_GE(second.size(), 2u);
      EXPECT_EQ(second[0].text.rfind("По горизонтали", 0), 0u) << second[0].text;
      EXPECT_NEAR(second[0].y, kPageTop + m.y(), 4);
      EXPECT_EQ(second[1].text.rfind("1 Единица речи", 0), 0u) << second[1].text;
    }
  }
  device.setPageMargins(margins, QPageLayout::Point);
}

// A start-up that stopped before reading the printer leaves the resolution
// at 0; printing then reads it and lays the page out at 300 dpi.
TEST_F(PrintingTest, ResolutionReadWhenStartUpDidNot) {
  PrinterDpiX = PrinterDpiY = 0;
  EXPECT_TRUE(ClickPrint(Pdf("unread.pdf")).empty());
  EXPECT_EQ(PrinterDpiX, 300);
  EXPECT_EQ(PrinterDpiY, 300);
  const QImage page = RenderPage(Pdf("unread.pdf"));
  ASSERT_FALSE(page.isNull());
  const QPointF m = Margin();
  const QRect frame = BoxOf(page, kYellow);
  EXPECT_NEAR(frame.left(), kMargin + 1 + m.x(), 1.5);
  EXPECT_NEAR(frame.top(), kGridTop + 1 + m.y(), 1.5);
  EXPECT_NEAR(frame.bottom(), kGridFoot - 2 + m.y(), 1.5);
  EXPECT_GT(CountOf(page, kTeal,
                    QRect(static_cast<int>(kMargin + m.x()), static_cast<int>(kHeadingsTop + m.y()), 300, kLine)),
            50);
  EXPECT_GT(CountOf(page, kTeal,
                    QRect(static_cast<int>(kDownColumn + m.x()), static_cast<int>(kHeadingsTop + m.y()), 300, kLine)),
            50);
}

}  // namespace

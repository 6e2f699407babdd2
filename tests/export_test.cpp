// The HTML and GIF export: the page's bytes between the templates, numbered
// exports and the copy vkp.htm, the picture decoded back, the browser, and
// the failures of each file step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <set>

extern "C" {
#include <gif_lib.h>
}

#include "construction/slots.h"
#include "files/export.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// The static colours of the Windows default palette, as RGB.
const QRgb kWindowsColours[20] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
    qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240),
    qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
};
// These are the GIF colours the tests expect to find, each one an entry of kWindowsColours. SetUp
// picks an inner colour whose nearest entry is kSilver and a border colour whose nearest entry is
// kBlue.
const QRgb kWhite = qRgb(255, 255, 255), kGrey = qRgb(128, 128, 128), kRed = qRgb(255, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192), kBlue = qRgb(0, 0, 255);

// A GIF file decoded by giflib.
struct Gif {
  // width and height come from the screen descriptor and images counts the frames. map is the
  // colour table and index holds one table index per pixel, row by row.
  int width = 0, height = 0, images = 0;
  std::vector<QRgb> map;
  std::vector<int> index;
  // At is valid only after a successful Read and with x < width and y < height, because a failed
  // Read leaves both vectors empty.
  QRgb At(int x, int y) const { return map[static_cast<std::size_t>(index[static_cast<std::size_t>(y * width + x)])]; }
  // Read reports each failure through ADD_FAILURE and still returns a Gif. Its width is then 0, so
  // callers assert on the width before they read any pixel.
  static Gif Read(const std::string& path) {
    Gif g;
    int err = 0;
    GifFileType* f = DGifOpenFileName(path.c_str(), &err);
    if (!f) {
      ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(err);
      return g;
    }
    if (DGifSlurp(f) != GIF_OK) {
      ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(f->Error);
    } else {
      g.width = f->SWidth;
      g.height = f->SHeight;
      g.images = f->ImageCount;
      const SavedImage& im = f->SavedImages[0];
      // If the first image has its own local colour table, that table is used in place of the
      // global one.
      const ColorMapObject* cm = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : f->SColorMap;
      // With neither table present the map stays empty, so any At would fail rather than return a
      // wrong colour.
      for (int i = 0; cm && i < cm->ColorCount; ++i)
        g.map.push_back(qRgb(cm->Colors[i].Red, cm->Colors[i].Green, cm->Colors[i].Blue));
      // At indexes the raster with the screen width, so the first image must cover the whole
      // screen for its indices to line up.
      EXPECT_EQ(im.ImageDesc.Width, g.width);
      EXPECT_EQ(im.ImageDesc.Height, g.height);
      for (int i = 0; i < g.width * g.height; ++i) g.index.push_back(im.RasterBits[i]);
    }
    // The file is closed after both a successful decode and a failed one; only a failed open has
    // nothing to close.
    DGifCloseFile(f, &err);
    return g;
  }
};

// Every line, the last included, gets CR LF, matching the generated part of the page. An empty
// list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// These are the smallest templates. SetUp writes them before each test, and a whole page is
// expected to be kB0, then the generated lines, then kB2.
const char kB0[] = "<html>\r\n<body>\r\n";
const char kB2[] = "</body>\r\n</html>\r\n";

// These are the exact markup pieces the exporter writes around the number, the answer and the clue
// of each word line.
const std::string kWordFont = R"(<font color="#804040"  size="2" face="Times New Roman CE"><strong>)";
const std::string kClueFont = R"(</strong></font><font  size="2" face="Times New Roman CE">)";
const std::string kHeading = R"(<p align="left"><font color="#804040"  size="2" face="Times New Roman CE"><strong>)";

// The generated lines of a page up to the across words.
std::vector<std::string> PageHead(const std::string& caption, const std::string& suffix, int w, int h) {
  // The suffix is the export number put into the image name, empty for an unnumbered export. w and
  // h are the picture size in pixels.
  return {R"(<p align="center"><font color="#0000FF" face="Times New Roman CE"><strong>)",
          caption,
          "</strong></font></p>",
          R"(<p align="center"><img src="pic)" + suffix + R"(.gif" width=")" + std::to_string(w) + R"(" height=")" +
              std::to_string(h) + R"("></p>)",
          "",
          kHeading + W("По"),
          W("горизонтали:</strong></font> ")};
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ShowMainWindow runs first so that the clicks and the on-screen checks act on a visible form.
    // CheckBox1 unchecked means unnumbered exports, which write pic.gif and vkp.htm.
    ShowMainWindow();
    Filling = 0;
    Form1->CheckBox1.SetChecked(false);
    dir.Write("pic/b0", kB0);
    dir.Write("pic/b2", kB2);
    GifInnerColor = RGBColor(200, 200, 200);  // nearest static colour: silver
    GifBorderColor = RGBColor(0, 0, 200);     // nearest: blue
    MakeSmallCrossword();
    Form1->SetCaption(W("Кроссворд из файла 3.vk 5 сл"));
    // The suffix starts as rubbish, so a test can tell that the command resets it;
    // PageOfASmallCrossword expects it empty.
    ExportSuffix = "junk";
  }
  // Some tests switch to the solution view, and this resets it so later tests start from the clue
  // view.
  void TearDown() override { AnswersShown = 0; }
  // Presses the button as the user does; message boxes are answered with OK
  // and their texts returned.
  std::vector<std::string> ClickExport() {
    // Three OK presses are queued, more than any failure path here shows. The collected texts let
    // a test require that no message box appeared.
    ModalAnswerer answer;
    for (int i = 0; i < 3; ++i) answer.Press("OK");
    QTest::mouseClick(Form1->SpeedButton11.Widget(), Qt::LeftButton);
    return answer.Texts;
  }
  // The names come back sorted, so a whole folder listing can be compared with one vector.
  std::vector<std::string> PicFiles() const {
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(dir.Path() + "/pic")).entryList(QDir::Files, QDir::Name))
      names.push_back(n.toStdString());
    return names;
  }
  std::string Pic(const std::string& name) const { return dir.Path() + "/pic/" + name; }
  // The tests expect the current directory to be this folder's path, or pic inside it, after each
  // export.
  ScratchFolder dir;
  UrlRecorder browser;  // the pages opened in the browser
};

TEST_F(ExportTest, PageOfASmallCrossword) {
  // The number column already holds right-aligned three-character numbers. Rows 0 and 1 are across
  // words and rows 2 to 4 are down words.
  ASSERT_EQ(Form1->Grid1.Cells(0, 0), "  1");
  ASSERT_EQ(Form1->Grid1.Cells(0, 1), "  4");
  ASSERT_EQ(Form1->Grid1.Cells(0, 4), "  3");
  // Setting the count to zero checks that the export counts the across words itself; it ends at 2.
  AcrossCount = 0;  // recounted by the command
  EXPECT_TRUE(ClickExport().empty());

  std::vector<std::string> page = PageHead(W("Кроссворд из файла 3.vk 5 сл"), "", 336, 336);
  const char* clues[] = {" Единица речи", " Её читают", " Ветка дерева", " Линии вращения", " Жалящее насекомое"};
  const char* numbers[] = {"  1", "  4", "  1", "  2", "  3"};
  for (int r = 0; r < 5; ++r) {
    // The down heading is written before the first down word, which is row 2 of the list.
    if (r == 2) {
      page.push_back(kHeading + W("По"));
      page.push_back(W("вертикали:</strong></font> "));
    }
    page.push_back(kWordFont + numbers[r] + " - ");
    page.push_back(kClueFont);
    page.push_back(W(clues[r]) + " ");
  }
  // The whole file is byte for byte equal: b0, then every generated line ending in CR LF, then b2.
  EXPECT_EQ(dir.Read("pic/vkp.htm"), kB0 + Lines(page) + kB2);
  EXPECT_EQ(AcrossCount, 2);
  EXPECT_EQ(ExportSuffix, "");
  // An unnumbered export adds only pic.gif and vkp.htm next to the templates, and the browser is
  // opened on vkp.htm.
  EXPECT_EQ(PicFiles(), (std::vector<std::string>{"b0", "b2", "pic.gif", "vkp.htm"}));
  ASSERT_EQ(browser.Urls.size(), 1u);
  EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), Pic("vkp.htm"));
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
}

// The export draws its picture on the field; afterwards the field shows
// the typed answers and the highlight of the selected word as before.
TEST_F(ExportTest, FieldShowsWhatItShowedBefore) {
  WordInput[2] = W("кн");  // книга, across in row 2, two letters typed
  RepaintAll();
  Settle();
  auto shown = [](int x, int y) { return ScreenPixel(Form1->Paint.Widget(), InCell(x), InCell(y)); };
  // Three cells are sampled before the export: one with typed letters, one in the highlighted word
  // 1, and one plain empty word cell.
  const TColor typed = shown(1, 2), selected = shown(2, 0), empty = shown(3, 2);
  ASSERT_EQ(empty, WordCellColor);
  ASSERT_NE(typed, WordCellColor);     // the letters typed
  ASSERT_NE(selected, WordCellColor);  // word 1, highlighted
  // The export draws its picture on the same field, so these cells must look the same afterwards.
  EXPECT_TRUE(ClickExport().empty());
  Settle();
  EXPECT_EQ(shown(1, 2), typed);
  EXPECT_EQ(shown(2, 0), selected);
  EXPECT_EQ(shown(3, 2), empty);
}

TEST_F(ExportTest, SolutionViewPrintsTheAnswers) {
  AnswersShown = 1;
  ClickExport();
  const std::string page = dir.Read("pic/vkp.htm");
  // In the solution view the answer follows the number on the word line, and the clue-font line
  // and the clue keep their own lines after it.
  EXPECT_NE(page.find(kWordFont + "  1 - " + W("слово") + " \r\n" + kClueFont + "\r\n" + W(" Единица речи") + " \r\n"),
            std::string::npos);
  EXPECT_NE(page.find(kWordFont + "  3 - " + W("оса") + " \r\n"), std::string::npos);
}

// A ring of four words around three by three empty cells, as a build
// leaves it: pattern cells marked, every word with a clue.
void LayRing() {
  // Every pattern cell gets ':' to mark it as part of the crossword, and every row gets a clue.
  // Without the first clue the export refuses to run, as NotReadyWithoutTheFirstClue shows.
  LayPattern({"#####", "#...#", "#...#", "#...#", "#####"});
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y)
      if (CellKind[x][y] != 0) CellLetter[x][y] = ':';
  for (int r = 0; r < WordCount; ++r) Form1->Grid1.SetCells(1, r, " clue");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Text from the word list and the caption reaches the page as text, never as
// markup, and an entity is never cut at the line's end.
TEST_F(ExportTest, MarkupInCluesAndCaptionIsEscaped) {
  // The second case checks the 255-byte line limit. 255 '<' would escape to 1020 bytes, but 63
  // "&lt;" take 252 and a 64th would reach 256, so the line stops at 63. For the clue, 1 space
  // plus 50 "&amp;" plus a space makes 252, while a 51st would already make 256.
  struct Case {
    std::string caption, clue1, answer1;
    std::string captionLine, clueLine, answerPart;
  } cases[] = {
      {"<b>x</b>", R"( <script>alert(1)</script> & "q")", W("слово"), "&lt;b&gt;x&lt;/b&gt;",
       " &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot; ", W("слово") + " "},
      {std::string(255, '<'), std::string(" ").append(127, '&'), "<i>", Repeat("&lt;", 63),
       std::string(" ").append(Repeat("&amp;", 50)).append(" "), "&lt;i&gt; "},
  };
  for (const Case& c : cases) {
    MakeSmallCrossword();
    AnswersShown = 1;
    Form1->SetCaption(c.caption);
    Form1->Grid1.SetCells(1, 0, c.clue1);
    WordText[1] = c.answer1;
    ClickExport();
    const std::string page = dir.Read("pic/vkp.htm");
    // The caption is written on a line of its own between the strong tags.
    EXPECT_NE(page.find("<strong>\r\n" + c.captionLine + "\r\n</strong>"), std::string::npos) << c.caption;
    EXPECT_NE(page.find("\r\n" + c.clueLine + "\r\n"), std::string::npos) << c.clue1;
    EXPECT_NE(page.find("<strong>  1 - " + c.answerPart + "\r\n"), std::string::npos) << c.answer1;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    std::size_t start = 0;
    // Each CR LF-ended line of the page is checked to be at most 255 bytes long.
    for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, 255u);
  }
}

TEST_F(ExportTest, TemplatesAreCopiedLineByLine) {
  // The second case cuts the 300-byte line to 255 bytes and ends the unterminated "c" with CR LF.
  // The third case turns lone LFs into CR LF and gives "\r\n\n" as two empty lines.
  struct Case {
    std::string b0, b2;
    std::string head, tail;  // what the page begins and ends with
  } cases[] = {
      {"", "", "", ""},
      {std::string(300, 'a') + "\r\nb\r\n", "c", std::string(255, 'a') + "\r\nb\r\n", "c\r\n"},
      // Templates edited with Linux line ends still give CR LF lines.
      {"x\ny\r\nz", "\r\n\n", "x\r\ny\r\nz\r\n", "\r\n\r\n"},
  };
  const std::string last = W(" Жалящее насекомое") + " \r\n";
  for (const Case& c : cases) {
    dir.Write("pic/b0", c.b0);
    dir.Write("pic/b2", c.b2);
    ClickExport();
    const std::string page = dir.Read("pic/vkp.htm");
    // The size check comes first so the substr calls below stay within the page.
    ASSERT_GE(page.size(), c.head.size() + c.tail.size() + last.size());
    EXPECT_EQ(page.substr(0, c.head.size()), c.head) << c.b0;
    // Right after the copied b0 the page must go on with the generated "<p align=" line, even when
    // b0 is empty.
    EXPECT_EQ(page.compare(c.head.size(), 9, "<p align="), 0) << c.b0;
    EXPECT_EQ(page.substr(page.size() - c.tail.size() - last.size()), last + c.tail) << c.b2;
  }
}

// Among these names the highest number after a "vkp" prefix is 12, so the next export uses 13. The
// vk names give 0, as the LastHtmlNumber cases show.
TEST_F(ExportTest, NumberedExportsKeepEarlierPages) {
  for (const char* name : {"vk.htm", "vk1.htm", "vk2.htm", "vkp.htm", "vkp3.htm", "vkp12.htm"})
    dir.Write(std::string("pic/") + name, "old");
  Form1->CheckBox1.SetChecked(true);
  ClickExport();
  EXPECT_EQ(ExportSuffix, "13");
  ASSERT_TRUE(dir.Exists("pic/vkp13.htm"));
  ASSERT_TRUE(dir.Exists("pic/pic13.gif"));
  EXPECT_FALSE(dir.Exists("pic/pic.gif"));
  const std::string page = dir.Read("pic/vkp13.htm");
  EXPECT_NE(page.find(R"(<p align="center"><img src="pic13.gif" width="336" height="336"></p>)" "\r\n"),
            std::string::npos);
  // vkp.htm is written as a copy of the numbered page, and the older vkp12.htm stays untouched.
  EXPECT_EQ(dir.Read("pic/vkp.htm"), page);
  EXPECT_EQ(dir.Read("pic/vkp12.htm"), "old");
  ClickExport();
  EXPECT_EQ(ExportSuffix, "14");
  EXPECT_TRUE(dir.Exists("pic/vkp13.htm"));
  EXPECT_TRUE(dir.Exists("pic/pic14.gif"));
  EXPECT_EQ(dir.Read("pic/vkp.htm"), dir.Read("pic/vkp14.htm"));
  // Each export opens the browser on the copy vkp.htm, not on the numbered page.
  ASSERT_EQ(browser.Urls.size(), 2u);
  EXPECT_EQ(browser.Urls[1].toLocalFile().toStdString(), Pic("vkp.htm"));
}

TEST_F(ExportTest, UnnumberedExportsOverwrite) {
  ClickExport();
  Form1->SetCaption("second");
  ClickExport();
  // Without numbering the second export replaces both files, so no new names appear.
  EXPECT_EQ(PicFiles(), (std::vector<std::string>{"b0", "b2", "pic.gif", "vkp.htm"}));
  EXPECT_NE(dir.Read("pic/vkp.htm").find("<strong>\r\nsecond\r\n"), std::string::npos);
}

// These cases show the rule. Only names ending in ".htm", in any case, count, and the digits after
// the first three characters are read up to the first non-digit. Reading is in 16 bits: 65541 −
// 65536 = 5, and 40000 becomes −25536, so 5 is the highest in that case.
TEST_F(ExportTest, LastHtmlNumber) {
  struct Case {
    std::vector<std::string> names;
    int last;
  } cases[] = {
      {{}, 0},
      {{"vk.htm", "vk1.htm", "vk2.htm", "vkp.htm"}, 0},
      {{"vkp3.htm", "VKP7.HTM", "vkp5.htm"}, 7},
      {{"vkp12x.htm", "abc99.htm.txt", "vkp9.html"}, 12},
      {{"abc99.htm"}, 99},
      {{"vkp 8.htm"}, 0},
      {{"vkp40000.htm", "vkp5.htm"}, 5},  // 40000 is negative in 16 bits
      {{"vkp65541.htm"}, 5},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    QDir().mkpath(QString::fromStdString(folder.Path() + "/pic"));
    for (const std::string& n : c.names) folder.Write("pic/" + n, "");
    EXPECT_EQ(FindLastHtmlNumber(), c.last) << (c.names.empty() ? "" : c.names[0]);
    // Checking the number leaves the current directory at the folder itself, not in pic.
    EXPECT_EQ(U(GetCurrentDir()), folder.Path());
  }
}

TEST_F(ExportTest, CrosswordWithoutAcrossWords) {
  // A word table as a damaged file can leave it: two down words only.
  ClearCrossword();
  WordCount = 2;
  for (int k = 1; k <= 2; ++k) {
    // Both words run down from row 1 at x = 2 and x = 4, with no across word anywhere.
    WordX[k] = static_cast<Byte>(2 * k);
    WordY[k] = 1;
    WordLen[k] = 3;
    WordDir[k] = 1;
    Form1->Grid1.SetCells(0, k - 1, IntToStrW(k, 3));
    Form1->Grid1.SetCells(1, k - 1, " d" + std::to_string(k));
  }
  ClickExport();
  const std::string page = dir.Read("pic/vkp.htm");
  // The across heading is still written, directly followed by the down heading, and only then the
  // first word line.
  EXPECT_NE(page.find(Lines({kHeading + W("По"), W("горизонтали:</strong></font> "), kHeading + W("По"),
                             W("вертикали:</strong></font> "), kWordFont + "  1 - "})),
            std::string::npos);
  EXPECT_EQ(AcrossCount, 0);
}

TEST_F(ExportTest, NotReadyWithoutTheFirstClue) {
  // What the screen shows of the field.
  auto field = [] {
    Settle();
    const QImage shown = OnScreen(Form1->Paint.Widget());
    std::string s;
    // The screen is sampled every fourth pixel in both directions, 84 by 84 samples, as one string
    // that can be compared.
    for (int y = 0; y < 336; y += 4)
      for (int x = 0; x < 336; x += 4) s += std::to_string(shown.pixel(x, y) & 0xFFFFFF) + ",";
    return s;
  };
  const std::string before = field();
  Form1->Grid1.SetCells(1, 0, "");
  const auto texts = ClickExport();
  // A single message box appears. No picture and no page are written, the browser is not opened,
  // and the field looks as before.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Кроссворд не готов");
  EXPECT_EQ(PicFiles(), (std::vector<std::string>{"b0", "b2"}));
  EXPECT_TRUE(browser.Urls.empty());
  EXPECT_EQ(field(), before);
}

// The picture: the blank numbered grid in the 20 static colours, the empty
// area outside the crossword in the border colour, the closed-in area in the
// inner colour; the field on screen shows the grid again afterwards.
TEST_F(ExportTest, PictureOfARing) {
  LayRing();
  ASSERT_EQ(WordCount, 4);
  ClickExport();
  const Gif g = Gif::Read(Pic("pic.gif"));
  // The five ring cells span pixels 0 to 80, and the picture keeps the full 336 by 336 size of the
  // field.
  ASSERT_EQ(g.width, 336);
  ASSERT_EQ(g.height, 336);
  EXPECT_EQ(g.images, 1);
  std::set<QRgb> distinct(g.map.begin(), g.map.end());
  EXPECT_LE(distinct.size(), 20u);
  for (QRgb c : g.map) EXPECT_NE(std::find(std::begin(kWindowsColours), std::end(kWindowsColours), c), std::end(kWindowsColours));
  std::set<QRgb> used;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) used.insert(g.At(x, y));
  // Exactly five colours are used: white cells, grey lines, red numbers, the silver inner area and
  // the blue outer area.
  EXPECT_EQ(used, (std::set<QRgb>{kWhite, kGrey, kRed, kSilver, kBlue}));

  // Outside: every pixel of the cells beyond the ring, their grid lines too.
  for (int y = 0; y < 335; ++y)
    for (int x = 81; x < 335; ++x) ASSERT_EQ(g.At(x, y), kBlue) << x << "," << y;
  // The blue area starts at 81 because x or y equal to 80 is the ring's own outer outline.
  // Together with the loop above it covers everything outside the ring except the closing lines at
  // 335.
  for (int y = 81; y < 335; ++y)
    for (int x = 0; x < 81; ++x) ASSERT_EQ(g.At(x, y), kBlue) << x << "," << y;
  // Inside the ring: the inner colour, no grid lines.
  for (int y = 17; y < 64; ++y)
    for (int x = 17; x < 64; ++x) ASSERT_EQ(g.At(x, y), kSilver) << x << "," << y;
  // Word cells: white with grey outlines; the numbers red on white.
  EXPECT_EQ(g.At(40, 8), kWhite);
  // (32, 8) lies on the line between the top cells 1 and 2, and (40, 16) on the line below the top
  // row.
  EXPECT_EQ(g.At(32, 8), kGrey);
  EXPECT_EQ(g.At(40, 16), kGrey);
  EXPECT_EQ(g.At(8, 40), kWhite);
  auto redIn = [&](int cx, int cy) {
    int n = 0;
    for (int y = 16 * cy + 1; y < 16 * cy + 16; ++y)
      for (int x = 16 * cx + 1; x < 16 * cx + 16; ++x) n += g.At(x, y) == kRed;
    return n;
  };
  // The ring's four words start in three cells: (0, 0) for both the top and the left word, (4, 0)
  // and (0, 4). Cells (2, 0) and (4, 4) hold no number.
  EXPECT_GT(redIn(0, 0), 0);  // 1
  EXPECT_GT(redIn(4, 0), 0);  // 2
  EXPECT_GT(redIn(0, 4), 0);  // 3
  EXPECT_EQ(redIn(2, 0), 0);
  EXPECT_EQ(redIn(4, 4), 0);
  // The grid closed on the right and at the bottom; the line's end point left out.
  EXPECT_EQ(g.At(335, 0), kGrey);
  EXPECT_EQ(g.At(335, 200), kGrey);
  EXPECT_EQ(g.At(200, 335), kGrey);
  EXPECT_EQ(g.At(335, 335), kGrey);
  EXPECT_EQ(g.At(0, 335), kBlue);

  // Image3 keeps the captured picture in the true colours.
  const QImage* shot = Form1->Image3.Picture();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->size(), QSize(336, 336));
  // (200, 200) lies outside the ring and holds the border colour, and (40, 40) lies inside and
  // holds the inner colour, both with their true RGB values.
  EXPECT_EQ(shot->pixel(200, 200), qRgb(0, 0, 200));
  EXPECT_EQ(shot->pixel(40, 40), qRgb(200, 200, 200));
  // The field shows the grid again, with the words in their own colour.
  Settle();
  // After the export, both the outside and the inside are shown as plain field again, while the
  // word cells keep their word colour.
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 200, 200), FieldColor);
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 40, 40), FieldColor);
  EXPECT_EQ(ScreenPixel(Form1->Paint.Widget(), 40, 8), WordCellColor);
  // The cell field is left as it was.
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) ASSERT_NE(CellLetter[x][y], ',');
}

TEST_F(ExportTest, PictureShowsTheLastTwoDigitsOfANumber) {
  // Word 2 (row 1) starts alone in cell (0, 2).
  auto cellPixels = [&](const std::string& number) {
    // The number column of row 1 is replaced, then the whole export runs and the top-left 16 by 16
    // pixel box of cell (0, 2) is read back.
    Form1->Grid1.SetCells(0, 1, number);
    ClickExport();
    const Gif g = Gif::Read(Pic("pic.gif"));
    std::vector<QRgb> px;
    for (int y = 32; y < 48; ++y)
      for (int x = 0; x < 16; ++x) px.push_back(g.width ? g.At(x, y) : 0);
    return px;
  };
  const auto p105 = cellPixels("105");
  // The page prints all three characters of the number, while the picture draws only the last two.
  // That is why "x05" looks like "105", and "  5" and " 15" do not.
  EXPECT_NE(dir.Read("pic/vkp.htm").find("<strong>105 - \r\n"), std::string::npos);
  EXPECT_EQ(cellPixels("x05"), p105);
  EXPECT_NE(cellPixels("  5"), p105);
  EXPECT_NE(cellPixels(" 15"), p105);
}

TEST_F(ExportTest, NoWordsButAClue) {
  ClearCrossword();
  Form1->Grid1.SetCells(1, 0, " left over");
  ClickExport();
  const Gif g = Gif::Read(Pic("pic.gif"));
  ASSERT_EQ(g.width, 336);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) ASSERT_EQ(g.At(x, y), kBlue) << x << "," << y;
  const std::string page = dir.Read("pic/vkp.htm");
  // With no words there is no word line at all, and the page ends with the down heading followed
  // directly by b2.
  EXPECT_EQ(page.find("\r\n" + kWordFont), std::string::npos);
  EXPECT_NE(page.find(W("вертикали:</strong></font> ") + "\r\n" + kB2), std::string::npos);
}

TEST_F(ExportTest, ExactStaticColoursStay) {
  // Each colour becomes its nearest static colour. An exact one stays as it is, (255, 250, 240)
  // becomes (255, 251, 240), (100, 100, 100) becomes grey, (0, 100, 0) becomes (0, 128, 0), and
  // (250, 250, 10) becomes yellow.
  struct Case { TColor inner, border; QRgb innerGif, borderGif; } cases[] = {
      {clWhite, clRed, kWhite, kRed},
      {RGBColor(255, 250, 240), RGBColor(100, 100, 100), qRgb(255, 251, 240), kGrey},
      {RGBColor(0, 100, 0), RGBColor(250, 250, 10), qRgb(0, 128, 0), qRgb(255, 255, 0)},
  };
  for (const Case& c : cases) {
    LayRing();
    GifInnerColor = c.inner;
    GifBorderColor = c.border;
    ClickExport();
    const Gif g = Gif::Read(Pic("pic.gif"));
    ASSERT_EQ(g.width, 336);
    EXPECT_EQ(g.At(40, 40), c.innerGif);
    EXPECT_EQ(g.At(200, 200), c.borderGif);
  }
}

TEST_F(ExportTest, MissingPicFolder) {
  // A second scratch folder without a pic subfolder is where the export runs. The message is
  // EInOutError's text for code 3 with a period, and no pic folder is created.
  ScratchFolder bare;
  const auto texts = ClickExport();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], EInOutError::TextOf(3) + ".");
  EXPECT_TRUE(browser.Urls.empty());
  EXPECT_FALSE(bare.Exists("pic"));
}

TEST_F(ExportTest, MissingTemplates) {
  Form1->CheckBox1.SetChecked(true);
  QFile::remove(QString::fromStdString(Pic("b0")));
  auto texts = ClickExport();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "File not found.");
  // The picture is written before the page. With b0 missing, pic1.gif already exists, no page
  // exists, and the current directory is left in pic.
  EXPECT_EQ(PicFiles(), (std::vector<std::string>{"b2", "pic1.gif"}));
  EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/pic");

  dir.Write("pic/b0", kB0);
  QFile::remove(QString::fromStdString(Pic("b2")));
  // The failed run above wrote no vkp file, so the highest number is still 0 and this export again
  // uses suffix 1.
  texts = ClickExport();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "File not found.");
  // The page holds what came before b2; no copy, no browser.
  const std::string page = dir.Read("pic/vkp1.htm");
  EXPECT_EQ(page.substr(0, sizeof kB0 - 1), kB0);
  const std::string last = W(" Жалящее насекомое") + " \r\n";
  EXPECT_EQ(page.substr(page.size() - last.size()), last);
  EXPECT_FALSE(dir.Exists("pic/vkp.htm"));
  EXPECT_TRUE(browser.Urls.empty());
}

TEST_F(ExportTest, PictureThatCannotBeWritten) {
  // A folder named pic.gif makes writing the picture fail. The message is the text for code 5,
  // both cursors are back to normal, and no page is written.
  QDir().mkpath(QString::fromStdString(Pic("pic.gif")));  // a folder in the way
  const auto texts = ClickExport();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], EInOutError::TextOf(5) + ".");
  EXPECT_EQ(Screen.Cursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(dir.Exists("pic/vkp.htm"));
  EXPECT_TRUE(browser.Urls.empty());
  EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/pic");
}

// The templates the program ships: Windows-1251 text with CR LF lines that
// a browser reads as such, framing the page.
TEST_F(ExportTest, ShippedTemplates) {
  for (const char* name : {"b0", "b2"}) {
    QFile f(QString::fromStdString(SourceDir() + "/assets/pic/" + name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const std::string bytes = f.readAll().toStdString();
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
    std::size_t start = 0;
    // Every LF must follow a CR and every CR must precede an LF. Each line, without its CR, is at
    // most 255 bytes, the same limit the exporter applies.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " at " << i;
        EXPECT_LE(i - 1 - start, 255u) << name;
        start = i + 1;
      } else if (bytes[i] == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << " at " << i;
      }
    }
    dir.Write(std::string("pic/") + name, bytes);
  }
  const std::string b0 = dir.Read("pic/b0"), b2 = dir.Read("pic/b2");
  EXPECT_NE(b0.find("charset=\"windows-1251\""), std::string::npos);
  EXPECT_NE(b0.find(W("<title>Кроссворд</title>")), std::string::npos);
  EXPECT_NE(b2.find("</html>"), std::string::npos);
  ClickExport();
  const std::string page = dir.Read("pic/vkp.htm");
  // The shipped templates pass into the page unchanged, because each of their lines already ends
  // in CR LF and fits the limit.
  EXPECT_EQ(page.substr(0, b0.size()), b0);
  EXPECT_EQ(page.substr(page.size() - b2.size()), b2);
}

}  // namespace

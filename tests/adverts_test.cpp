// The contextual advertisements: reading rek/rek.dat, choosing the entry for
// the selected word, pictures taking turns, pages, clips, the shipped list,
// the start without a rek folder, and damaged lists.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>
#include <random>
#include <set>

#include "face/helpsound.h"
#include "mainwindow/otherforms.h"
#include "mainwindow/program.h"
#include "mainwindow/reklama.h"
#include "face/vk1u1_4.h"
#include "platform/x11.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// Solid picture colours, one per test picture, to tell which one is shown.
struct Picture {
  const char* name;
  QRgb colour;
};
const Picture kPictures[] = {
    {"a.bmp", qRgb(200, 30, 30)}, {"b.bmp", qRgb(30, 160, 30)}, {"c.bmp", qRgb(30, 30, 200)},
    {"d.bmp", qRgb(200, 200, 30)}, {"e.bmp", qRgb(30, 200, 200)},
};

class AdvertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Form3) Form3 = new TForm3;
    Form3->Hide();
    Form3->SetCaption(W("Реклама"));
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->CheckBox3.SetChecked(false);
    Form1->MediaPlayer1.LastOpened.clear();
    Form1->MediaPlayer1.PlayCount = 0;
    AdCount = 0;
    MouseMode = 1;
    Filling = 0;
    QDir().mkpath(QString::fromStdString(dir.Path() + "/rek"));
    for (const Picture& p : kPictures) {
      QImage img(20, 20, QImage::Format_RGB32);
      img.fill(p.colour);
      img.save(QString::fromStdString(dir.Path() + "/rek/" + p.name), "BMP");
    }
    MakeSmallCrossword();
  }
  // Writes rek/rek.dat from UTF-8 lines (CR LF after each) and reads it.
  void List(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += W(l.c_str()) + "\r\n";
    dir.Write("rek/rek.dat", text);
    LoadAdverts();
  }
  // The name of the test picture that Form3 shows, or "" when it is hidden.
  static std::string Shown() {
    if (!Form3->Visible()) return "";
    const QImage* img = Form3->Image1.Picture();
    if (!img) return "?";
    for (const Picture& p : kPictures)
      if (img->pixel(0, 0) == p.colour) return p.name;
    return "?";
  }
  // AdFiles in order, each up to its first blank.
  static std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (int n = 1; n <= AdCount; ++n) {
      std::string f = AdFiles[n].str();
      out.push_back(f.substr(0, f.find(' ')));
    }
    return out;
  }
  // Clicks row `row` of the word list with the mouse.
  static void ClickRow(int row) {
    QWidget* list = static_cast<QAbstractScrollArea*>(Form1->Grid1.Widget())->viewport();
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(60, row * Form1->Grid1.DefaultRowHeight() + 7));
  }
  ScratchFolder dir;
  ModalAnswerer unexpected{4000};  // a box nobody expects fails the test
};

// Where a window's client area lies on the screen: on an X server as the
// server has it (the window manager may have placed it anywhere), elsewhere
// as the window system was told.
QRect ScreenRect(QWidget* w) {
  Settle();
  if (!OnX11()) return w->geometry();
  xcb_connection_t* c = X11Connection();
  const auto win = static_cast<xcb_window_t>(w->winId());
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
  if (!g) return {};
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, g->root, 0, 0), nullptr);
  QRect r;
  if (t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
  std::free(t);
  std::free(g);
  return r;
}

// Presses a window's close box: on an X server the window manager is asked
// to close the window, as a click on its title bar asks it; elsewhere the
// window gets the close request itself.
void PressCloseBox(QWidget* w) {
  if (!OnX11()) {
    w->close();
    return;
  }
  xcb_connection_t* c = X11Connection();
  const xcb_atom_t close = InternAtom(c, "_NET_CLOSE_WINDOW");
  ASSERT_NE(close, xcb_atom_t(XCB_ATOM_NONE));
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = static_cast<xcb_window_t>(w->winId());
  ev.type = close;
  ev.data.data32[0] = XCB_CURRENT_TIME;
  ev.data.data32[1] = 2;  // from a pager or a task bar: honoured at once
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
}

// The words of the small crossword, by Grid1 row: 0 слово " Единица речи",
// 1 книга " Её читают", 2 сук " Ветка дерева", 3 оси " Линии вращения",
// 4 оса " Жалящее насекомое".

TEST_F(AdvertsTest, ReaderKeepsTheColumnsAndSkipsComments) {
  const std::string longLine = "e.bmp       " + std::string(70, 'k') + "tail" + std::string(200, 'z');
  std::string text = W("{ комментарий\r\n") + W("a.bmp       речь!книг!\r\n") + W("{a.bmp      речь!\r\n") +
                     "short\r\n" + "\r\n" + "abcdefghijklmnop!\r\n" + longLine + "\r\n" + "b.bmp   x!\n" +
                     "c.bmp\rlast.bmp    y!";
  dir.Write("rek/rek.dat", text);
  ChDir(dir.Data());
  LoadAdverts();
  ASSERT_EQ(AdCount, 7);
  EXPECT_EQ(U(AdFiles[1]), "a.bmp       ");
  EXPECT_EQ(U(AdKeys[1]), "речь!книг!");
  EXPECT_EQ(AdFiles[2], "short");
  EXPECT_TRUE(AdKeys[2].empty());
  // The file field is columns 1 to 12, the keys begin at column 13.
  EXPECT_EQ(AdFiles[3], "abcdefghijkl");
  EXPECT_EQ(AdKeys[3], "mnop!");
  // Columns after 76 are ignored.
  EXPECT_EQ(AdFiles[4], "e.bmp       ");
  EXPECT_EQ(AdKeys[4], std::string(64, 'k'));
  // A lone LF or CR ends a line too.
  EXPECT_EQ(AdFiles[5], "b.bmp   x!");
  EXPECT_EQ(AdFiles[6], "c.bmp");
  EXPECT_EQ(AdFiles[7], "last.bmp    ");
  EXPECT_EQ(AdKeys[7], "y!");
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
}

TEST_F(AdvertsTest, ReaderKeepsAtMost128Entries) {
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    std::string field = "n";
    field += std::to_string(i) + ".bmp";
    field.resize(12, ' ');
    text += "{ c\r\n" + field + "k" + std::to_string(i) + "!\r\n";
  }
  dir.Write("rek/rek.dat", text);
  LoadAdverts();
  ASSERT_EQ(AdCount, 128);
  EXPECT_EQ(AdFiles[1], "n1.bmp      ");
  EXPECT_EQ(AdFiles[128], "n128.bmp    ");
  EXPECT_EQ(AdKeys[128], "k128!");
}

TEST_F(AdvertsTest, MissingListOrFolderRaises) {
  QFile::remove(QString::fromStdString(dir.Path() + "/rek/rek.dat"));
  try {
    LoadAdverts();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_EQ(AdCount, 0);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/rek");  // stays where it failed
  QDir(QString::fromStdString(dir.Path() + "/rek")).removeRecursively();
  EXPECT_THROW(LoadAdverts(), EInOutError);
  EXPECT_EQ(AdCount, 0);
  // No list: selecting words shows nothing.
  ClickRow(2);
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(AdvertsTest, FirstEntryWithAKeyBeginningAWordOfTheClue) {
  struct Case {
    const char* what;
    std::vector<std::string> list;
    int row;
    const char* shown;
  } cases[] = {
      {"either of two keys", {"{ к", "a.bmp       Ветк!дерев!"}, 2, "a.bmp"},
      {"the second key", {"a.bmp       зз!дерев!"}, 2, "a.bmp"},
      {"a longer word of the clue", {"a.bmp       насек!"}, 4, "a.bmp"},
      {"the first entry that fits", {"a.bmp       xx!", "b.bmp       Жал!", "c.bmp       насек!"}, 4, "b.bmp"},
      {"a word inside another word does not count", {"a.bmp       екомое!"}, 4, ""},
      {"the answer is no word of the clue", {"a.bmp       слов!"}, 0, ""},
      {"case matters", {"a.bmp       ветк!"}, 2, ""},
      {"no key fits", {"a.bmp       книг!"}, 3, ""},
      // A last key of two characters is never tried; placed first it is.
      {"short last key", {"a.bmp       xyz!Ли!"}, 3, ""},
      {"short first key", {"a.bmp       Ли!xyz!"}, 3, "a.bmp"},
      {"three-character last key", {"a.bmp       xyz!Лин!"}, 3, "a.bmp"},
      // An empty key ("!" first, or "!!") fits every word that no earlier
      // entry takes.
      {"empty first key", {"a.bmp       Лин!", "b.bmp       !"}, 2, "b.bmp"},
      {"two marks in a row", {"a.bmp       xyz!!abc!"}, 0, "a.bmp"},
      {"earlier entry before the empty key", {"a.bmp       Лин!", "b.bmp       !"}, 3, "a.bmp"},
      // Keys not closed by "!" do not count: no keys, blanks after the last
      // "!", a key cut at column 76.
      {"no keys", {"a.bmp"}, 2, ""},
      {"blanks after the last key", {"a.bmp       xyz!        "}, 2, ""},
      {"unclosed key", {"a.bmp       xyz!дерев"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form3->Hide();
    List(c.list);
    ClickRow(c.row);
    EXPECT_EQ(Form1->Grid1.Row(), c.row);
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(AdvertsTest, PicturesWithTheSameKeyTakeTurns) {
  List({"a.bmp       дерев!", "r205.htm    дерев!", "b.bmp       дерев!", "c.bmp       Ли!"});
  ClickRow(2);
  EXPECT_EQ(Shown(), "a.bmp");
  EXPECT_EQ(Form3->Caption(), "");
  EXPECT_EQ(Order(), (std::vector<std::string>{"r205.htm", "b.bmp", "c.bmp", "a.bmp"}));
  EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/rek");
  // Typing goes on in the main window.
  Pump(50);
  EXPECT_EQ(QApplication::activeWindow(), Form1->Widget());
  EXPECT_TRUE(Form1->Grid1.Focused());
  // The page now comes first; it does not move.
  UrlRecorder browser;
  ClickRow(2);
  EXPECT_EQ(browser.Urls.size(), 1u);
  EXPECT_EQ(Shown(), "a.bmp");  // the window keeps its picture
  EXPECT_EQ(Order(), (std::vector<std::string>{"r205.htm", "b.bmp", "c.bmp", "a.bmp"}));
  // Without the page the two pictures alternate.
  List({"a.bmp       дерев!", "b.bmp       дерев!", "c.bmp       Ли!"});
  for (const char* expected : {"a.bmp", "b.bmp", "a.bmp", "b.bmp"}) {
    ClickRow(2);
    EXPECT_EQ(Shown(), expected);
  }
  // A word that fits no entry hides the window; Esc hides it too.
  ClickRow(0);
  EXPECT_FALSE(Form3->Visible());
  ClickRow(2);
  ASSERT_TRUE(Form3->Visible());
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(Form3->Visible());
}

// The advertisement window has only its close box, and with its caption
// emptied by a picture the desktop shows no placeholder title of its own
// ("Unnamed Window"): nothing, or the program's name.
TEST_F(AdvertsTest, AdvertWindowHasOnlyACloseBoxAndNoPlaceholderTitle) {
  List({"a.bmp       дерев!"});
  ClickRow(2);
  ASSERT_EQ(Shown(), "a.bmp");
  EXPECT_EQ(Form3->Caption(), "");
  QWidget* w = Form3->Widget();
  const Qt::WindowFlags f = w->windowFlags();
  EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  if (!OnX11()) return;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 10000));
  // What the window manager lets the user do with it, and what it shows as
  // its title (openbox tells both).
  const std::string actions = XProperties(w, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_VISIBLE_NAME"}) {
    const std::string title = XProperties(w, name);
    const bool untitled = title.find("not found") != std::string::npos || title.find("= \"\"") != std::string::npos ||
                          title.find("=  \n") != std::string::npos || title.find("= \n") != std::string::npos;
    EXPECT_TRUE(untitled || title.find("= \"Velkor\"") != std::string::npos) << title;
  }
  // A caption of its own shows as itself.
  Form3->SetCaption(W("Реклама"));
  EXPECT_NE(XProperties(w, "_NET_WM_NAME").find("Реклама"), std::string::npos);
}

TEST_F(AdvertsTest, PageNumberRule) {
  struct Case {
    const char* name;
    const char* opened;  // "" when nothing opens
  } cases[] = {
      {"r205.htm", "r205.htm"}, {"r200.htm", "r200.htm"}, {"x209.htm", "r209.htm"}, {"r215.htm", ""},
      {"r199.htm", ""},         {"r2050.htm", ""},        {"r205htm", ""},          {"205.htm", ""},
      {"rr205.htm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string field = c.name;
    field.resize(12, ' ');
    List({field + "дерев!"});
    Form3->SetCaption(W("Реклама"));
    UrlRecorder browser;
    ClickRow(2);
    if (*c.opened) {
      ASSERT_EQ(browser.Urls.size(), 1u);
      EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/rek/" + c.opened);
    } else {
      EXPECT_TRUE(browser.Urls.empty());
    }
    EXPECT_EQ(Form3->Caption(), "");
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/rek");
    EXPECT_TRUE(Form1->Grid1.Focused());
  }
}

TEST_F(AdvertsTest, ClipPlaysThroughTheMediaPlayer) {
  dir.Write("rek/clip.mpg", AssetBytes("rek/klip.mpg"));
  dir.Write("snd/e1.wav", AssetBytes("snd/e1.wav"));
  List({"clip.mpg    дерев!", "CLIP.MPG    Ветк!", "gone.mpg    Линии!"});
  // The sound switch is off: the clip plays all the same.
  ClickRow(2);
  EXPECT_EQ(Form1->MediaPlayer1.LastOpened, "clip.mpg");
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 1);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
  EXPECT_FALSE(Form3->Visible());
  EXPECT_EQ(Order(), (std::vector<std::string>{"clip.mpg", "CLIP.MPG", "gone.mpg"}));
  // A sound effect after it takes the player over.
  Form1->CheckBox3.SetChecked(true);
  PlaySoundEffect("e1");
  EXPECT_EQ(Form1->MediaPlayer1.LastOpened, dir.Path() + "/snd/e1.wav");
  // A clip that cannot be opened raises the player's error; the folder stays
  // at rek.
  EXPECT_THROW(ShowAdvertForWord(3), EMCIDeviceError);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/rek");
  // Upper-case MPG is no clip: it is loaded as a picture, which fails; the
  // entry stays where it was and the window as it was.
  Form1->MediaPlayer1.PlayCount = 0;
  List({"CLIP.MPG    Ветк!", "a.bmp       Ветк!"});
  EXPECT_THROW(ShowAdvertForWord(2), EPictureError);
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"CLIP.MPG", "a.bmp"}));
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(AdvertsTest, MissingPictureEndsTheListClickWithTheErrorBox) {
  List({"none.jpg    дерев!", "a.bmp       Линии!"});
  ClickRow(3);
  ASSERT_EQ(Shown(), "a.bmp");
  {
    ModalAnswerer answer;
    answer.Press("OK");
    ClickRow(2);
    Pump(50);
    ASSERT_EQ(answer.Texts.size(), 1u);
  }
  // The entry did not move and the window kept its picture.
  EXPECT_EQ(Order(), (std::vector<std::string>{"none.jpg", "a.bmp"}));
  EXPECT_EQ(Shown(), "a.bmp");
}

TEST_F(AdvertsTest, FieldSelectionShowsAdvertsAlsoWithoutACrossword) {
  List({"a.bmp       дерев!", "b.bmp       Линии!"});
  // Without a complete crossword the list click shows only the clue, while
  // a press on a word's first cell always looks for an advertisement.
  HasCrossword = 0;
  ClickRow(2);
  EXPECT_FALSE(Form3->Visible());
  QTest::mouseClick(Form1->Paint.Widget(), Qt::LeftButton, {}, QPoint(2 * 16 + 8, 8));  // оси at (2, 0)
  EXPECT_EQ(Form1->Grid1.Row(), 3);
  EXPECT_EQ(Shown(), "b.bmp");
  // Once the window manager has shown the picture's window and done what
  // the program asked after it, the list has the keyboard again.
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_TRUE(Form1->Grid1.Focused());
  // While solving, a press on another row runs the list click first, so its
  // picture and then the field's own come up: a and b take turns twice.
  HasCrossword = 1;
  List({"a.bmp       Ветк!", "b.bmp       Ветк!", "c.bmp       Ветк!"});
  QTest::mouseClick(Form1->Paint.Widget(), Qt::LeftButton, {}, QPoint(8, 8));  // слово, row 0
  EXPECT_FALSE(Form3->Visible());
  Form1->Grid1.SetRow(3);
  Form3->Hide();
  MouseMode = 2;  // the down word сук, row 2, starts at (0, 0) too
  QTest::mouseClick(Form1->Paint.Widget(), Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(Form1->Grid1.Row(), 2);
  EXPECT_EQ(Shown(), "b.bmp");
  EXPECT_EQ(Order(), (std::vector<std::string>{"c.bmp", "a.bmp", "b.bmp"}));
}

TEST_F(AdvertsTest, ShippedListAndFiles) {
  const std::string rek = SourceDir() + "/assets/rek";
  std::vector<std::string> files = {"rek.dat", "slova.jpg", "slova2.gif", "bukvy.bmp", "klip.mpg"};
  for (int n = 200; n <= 209; ++n) {
    const std::string number = std::to_string(n);
    files.push_back("r" + number + ".htm");
  }
  for (const std::string& f : files)
    ASSERT_TRUE(QFile::copy(QString::fromStdString(rek + "/" + f), QString::fromStdString(dir.Path() + "/rek/" + f))) << f;
  LoadAdverts();
  ASSERT_GE(AdCount, 5);
  int pictures = 0, pages = 0, clips = 0;
  ChDir(dir.Path() + "/rek");
  for (int n = 1; n <= AdCount; ++n) {
    std::string f = AdFiles[n].str();
    std::string name = f.substr(0, f.find(' '));
    SCOPED_TRACE(name);
    EXPECT_TRUE(!AdKeys[n].empty() && AdKeys[n].view().back() == '!');
    ASSERT_TRUE(dir.Exists("rek/" + name));
    std::string ending = name.substr(name.size() - 3);
    if (ending == "htm") ++pages;
    else if (ending == "mpg") ++clips;
    else {
      ++pictures;
      EXPECT_NO_THROW(Form3->Image1.LoadFromFile(name));
      ASSERT_NE(Form3->Image1.Picture(), nullptr);
      EXPECT_LE(Form3->Image1.Picture()->width(), 273);
      EXPECT_LE(Form3->Image1.Picture()->height(), 273);
    }
  }
  EXPECT_GE(pictures, 2);
  EXPECT_GE(pages, 1);
  EXPECT_EQ(clips, 1);
  // A clue with a word of the list shows its picture.
  ChDir(dir.Path());
  Form1->Grid1.SetCells(1, 2, W(" Речь, слово"));
  ClickRow(2);
  EXPECT_TRUE(Form3->Visible());
  EXPECT_EQ(Form3->Image1.Picture()->width(), 240);
}

// The list as the reader is to take it, worked out here on its own: lines
// end at CR LF, a lone CR or a lone LF and are cut at 255 characters;
// empty lines and comments ("{" first) are left out; at most 128 entries,
// each its columns 1 to 12 and 13 to 76.
struct ModelEntry {
  std::string file, keys;
};
std::vector<ModelEntry> ModelList(const std::string& text) {
  std::vector<ModelEntry> list;
  std::size_t i = 0;
  while (list.size() < static_cast<std::size_t>(kAdCapacity) && i < text.size()) {
    std::string line;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') line.push_back(text[i++]);
    if (i < text.size()) i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
    line = line.substr(0, 255);
    if (line.empty() || line[0] == '{') continue;
    list.push_back({line.substr(0, 12), line.size() > 12 ? line.substr(12, 64) : ""});
  }
  return list;
}

// The entry chosen for a match text, 0 for none: the first with a key,
// closed by "!", that follows a blank in the text; after each key the rest
// of the list must hold 4 characters for the next key to be tried.
int ModelChoice(const std::vector<ModelEntry>& list, const std::string& text) {
  for (std::size_t n = 0; n < list.size(); ++n) {
    std::string rest = list[n].keys;
    for (;;) {
      const std::size_t bang = rest.find('!');
      if (bang == std::string::npos) break;
      const std::string key = rest.substr(0, bang);
      if (text.find(" " + key) != std::string::npos) return static_cast<int>(n) + 1;
      rest = rest.substr(bang + 1);
      if (rest.size() < 4) break;
    }
  }
  return 0;
}

// Damaged lists: random bytes, long lines, many lines, marks and blanks in
// every place. Reading and choosing never write outside the lists (the
// sanitizer build watches); the lists read are the ones the model reads, and
// each choice has the outcome a user meets: nothing for no entry (the window
// hidden), the player's error for a clip that is not there, the page of its
// number, or the picture error for a picture that is not there, which leaves
// the list and the window as they were.
TEST_F(AdvertsTest, DamagedListsReadAndChooseAsTheModel) {
  std::mt19937 rng(20261216);
  const std::string alphabet = W("!! {\r\n.bmpjpghtmmpgr2050абвЛинидерев");
  UrlRecorder browser;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text;
    const int kind = round % 3;
    const int size = static_cast<int>(rng() % (kind == 2 ? 20000 : 3000));
    for (int i = 0; i < size; ++i) {
      if (kind == 0) text.push_back(static_cast<char>(rng() & 0xFF));
      else text.push_back(alphabet[rng() % alphabet.size()]);
    }
    dir.Write("rek/rek.dat", text);
    ChDir(dir.Path());
    try {
      LoadAdverts();
    } catch (const std::exception&) {
      ADD_FAILURE() << "a readable list raised";
    }
    const std::vector<ModelEntry> model = ModelList(text);
    ASSERT_EQ(AdCount, model.size());
    for (int n = 1; n <= AdCount; ++n) {
      ASSERT_EQ(AdFiles[n].str(), model[n - 1].file) << n;
      ASSERT_EQ(AdKeys[n].str(), model[n - 1].keys) << n;
    }
    EXPECT_EQ(U(GetCurrentDir()), dir.Path());
    for (int pick = 0; pick < 4; ++pick) {
      const int row = static_cast<int>(rng() % 256);
      std::string clue = " ";
      for (int i = 0; i < 40; ++i) clue.push_back(alphabet[rng() % alphabet.size()]);
      Form1->Grid1.SetCells(1, row, clue);
      const std::string answer = row + 1 < kWordSlots ? WordText[row + 1].str() : "";
      const int chosen = ModelChoice(model, (answer + " " + clue).substr(0, 255));
      const bool visible = Form3->Visible();
      Form3->SetCaption("x");
      const std::size_t pages = browser.Urls.size();
      ChDir(dir.Path());
      std::string raised;
      try {
        ShowAdvertForWord(row);
      } catch (const EMCIDeviceError&) {
        raised = "player";
      } catch (const EPictureError&) {
        raised = "picture";
      } catch (const std::exception& e) {
        raised = e.what();
      }
      Form1->Grid1.SetCells(1, row, "");
      // No advertisement shows its picture here, so the list keeps its order.
      for (int n = 1; n <= AdCount; ++n) ASSERT_EQ(AdFiles[n].str(), model[n - 1].file) << n;
      if (chosen == 0) {
        EXPECT_EQ(raised, "");
        EXPECT_FALSE(Form3->Visible());
        EXPECT_EQ(Form3->Caption(), "x");
        EXPECT_EQ(browser.Urls.size(), pages);
        continue;
      }
      const std::string field = model[chosen - 1].file;
      const std::string name = field.substr(0, field.find(' '));
      const std::string ending = name.size() < 3 ? name : name.substr(name.size() - 3);
      SCOPED_TRACE("entry " + std::to_string(chosen) + " " + U(name));
      EXPECT_EQ(Form3->Caption(), "");
      EXPECT_EQ(Form3->Visible(), visible);
      if (ending == "mpg") {
        EXPECT_EQ(raised, "player");
        EXPECT_EQ(browser.Urls.size(), pages);
      } else if (ending == "htm") {
        EXPECT_EQ(raised, "");
        // The page's number: the leading digits from the name's second
        // character, up to its first full stop.
        const std::size_t dot = name.find('.');
        unsigned number = 0;
        for (std::size_t i = 1; dot != std::string::npos && i < dot && name[i] >= '0' && name[i] <= '9'; ++i)
          number = number * 10 + static_cast<unsigned>(name[i] - '0');
        if (number >= 200 && number <= 209) {
          ASSERT_EQ(browser.Urls.size(), pages + 1);
          EXPECT_EQ(browser.Urls.back().toLocalFile().toStdString(),
                    dir.Path() + "/rek/r" + std::to_string(number) + ".htm");
        } else {
          EXPECT_EQ(browser.Urls.size(), pages);
        }
      } else {
        EXPECT_EQ(raised, "picture");
        EXPECT_EQ(browser.Urls.size(), pages);
      }
    }
  }
  MakeSmallCrossword();
}

// A start without the rek folder: the error box, then the other windows are
// created and the main window runs; with the shipped folder the list is read.
TEST(AdvertsStartUp, MissingRekFolderShowsTheErrorAndGoesOn) {
  struct Case {
    bool withRek;
    std::vector<std::string> boxes;
  } cases[] = {
      {false, {"Нет файла 0.vk", "Invalid filename."}},
      {true, {"Нет файла 0.vk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withRek ? "with rek" : "without rek");
    ScratchFolder dir;
    if (c.withRek) {
      QDir().mkpath(QString::fromStdString(dir.Path() + "/rek"));
      QFile::copy(QString::fromStdString(SourceDir() + "/assets/rek/rek.dat"),
                  QString::fromStdString(dir.Path() + "/rek/rek.dat"));
    }
    AdCount = 0;
    if (Form3) {
      delete Form3;
      Form3 = nullptr;
    }
    ModalAnswerer answer;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) answer.Press("OK");
    bool checked = false;
    bool windowsMade = false, hidden = false;
    int adverts = -2;
    EXPECT_TRUE(RunProgram([&] {
      checked = true;
      windowsMade = Form2 && Form3 && Form4;
      hidden = !Form2->Visible() && !Form3->Visible();
      adverts = AdCount;
    }, 20000));
    ASSERT_TRUE(checked);
    EXPECT_TRUE(windowsMade);
    EXPECT_TRUE(hidden);
    std::vector<std::string> expected;
    for (const std::string& b : c.boxes) expected.push_back(b);
    EXPECT_EQ(answer.Texts, expected);
    if (c.withRek) {
      EXPECT_GT(adverts, 5);
    } else {
      EXPECT_EQ(adverts, 0);
      EXPECT_EQ(answer.Titles.back(), "Velkor");
    }
  }
}

// A clip shows its picture in a window of its own: the window opens with
// the clip, receives its frames and closes at the clip's end, or as soon as
// the next sound or clip is opened. A clip the decoders cannot read raises
// the player's error, as a missing file does.
TEST_F(AdvertsTest, ClipShowsItsPictureInAVideoWindow) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(SourceDir() + "/assets/rek/klip.mpg"),
                          QString::fromStdString(dir.Path() + "/rek/clip.mpg")));
  // An MPEG pack header, so that the decoders get to see it, then nothing
  // they can read.
  dir.Write("rek/bad.mpg", std::string("\x00\x00\x01\xBA", 4) + "mpeg, but no picture in it");
  dir.Write("snd/e1.wav", AssetBytes("snd/e1.wav"));
  List({"clip.mpg    дерев!", "bad.mpg     Линии!"});
  ClickRow(2);
  QWidget* window = Form1->MediaPlayer1.VideoWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(Form1->MediaPlayer1.VideoSink(), nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isWindow());
  int frames = 0;
  QSize frameSize;
  // The counting ends with the test: later clips' frames must not reach it.
  QObject counting;
  QObject::connect(Form1->MediaPlayer1.VideoSink(), &QVideoSink::videoFrameChanged, &counting,
                   [&](const QVideoFrame& f) {
                     if (!f.isValid()) return;
                     ++frames;
                     frameSize = f.size();
                   });
  // The clip lasts one and a half seconds. Half-way the window shows the
  // picture at its size: the test pattern's many colours, not a black box;
  // and as later frames come, it shows them, not its first picture frozen.
  QImage shown;
  bool moved = false;
  int framesShown = 0;
  for (int waited = 0; window->isVisible() && waited < 10000; waited += 20) {
    Pump(20);
    if (shown.isNull() && frames > 5) {
      shown = window->grab().toImage();
      framesShown = frames;
    } else if (!shown.isNull() && !moved && frames > framesShown + 2) {
      moved = window->grab().toImage() != shown;
    }
  }
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(moved) << "the window kept showing one frame";
  EXPECT_EQ(shown.size(), QSize(160, 120));
  std::set<QRgb> colours;
  for (int y = 0; y < shown.height(); y += 4)
    for (int x = 0; x < shown.width(); x += 4) colours.insert(shown.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 8u);
  EXPECT_FALSE(window->isVisible()) << "the window stays after the clip's end";
  EXPECT_GT(frames, 10);
  EXPECT_EQ(frameSize, QSize(160, 120));
  // The main window keeps the keyboard: the list still has the focus.
  EXPECT_TRUE(Form1->Grid1.Focused());

  // A sound started while the clip plays closes its window at once.
  ClickRow(0);
  ClickRow(2);
  Pump(100);
  ASSERT_TRUE(window->isVisible());
  Form1->CheckBox3.SetChecked(true);
  PlaySoundEffect("e1");
  EXPECT_FALSE(window->isVisible());
  Form1->CheckBox3.SetChecked(false);

  // Undecodable: the error box, and no window.
  {
    ModalAnswerer answer;
    answer.Press("OK");
    ClickRow(3);
    Pump(50);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0].rfind("The specified file cannot be played", 0), 0u) << answer.Texts[0];
  }
  EXPECT_FALSE(window->isVisible());
}

// The clip's window opens beside the main window, not over it and not in a
// corner of the screen; its close box ends the clip, sound and all, as the
// clip's end does.
TEST_F(AdvertsTest, ClipWindowOpensBesideTheMainWindowAndItsCloseBoxStopsTheClip) {
  dir.Write("rek/clip.mpg", AssetBytes("rek/klip.mpg"));
  List({"clip.mpg    дерев!"});
  QWidget* main = Form1->Widget();
  // The main window where the screen has room on its right, and where it
  // has room only on its left.
  const QRect screen = main->screen()->availableGeometry();
  const QPoint before = main->pos();
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "room on the right" : "room on the left");
    main->move(right ? screen.left() + 40 : screen.right() - main->frameGeometry().width() - 40, screen.top() + 60);
    ShowMainWindow();
    ClickRow(0);
    ClickRow(2);
    // Held still, so that the clip is still there when the close box is
    // pressed, however slowly this machine gets there.
    QMediaPlayer* player = Form1->MediaPlayer1.Player();
    ASSERT_NE(player, nullptr);
    player->pause();
    QWidget* window = Form1->MediaPlayer1.VideoWindow();
    ASSERT_NE(window, nullptr);
    if (OnX11()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 5000));
    }
    ASSERT_TRUE(window->isVisible());
    // It takes the size of the clip's picture with the first frame.
    for (int waited = 0; window->size() != QSize(160, 120) && waited < 5000; waited += 20) Pump(20);
    ASSERT_EQ(window->size(), QSize(160, 120));
    const QRect m = ScreenRect(main), v = ScreenRect(window);
    ASSERT_FALSE(v.isEmpty());
    EXPECT_FALSE(v.intersects(m)) << "over the main window";
    if (right) {
      EXPECT_GT(v.left(), m.right());
      EXPECT_LT(v.left() - m.right(), 40) << "not beside the main window";
    } else {
      EXPECT_LT(v.right(), m.left());
      EXPECT_LT(m.left() - v.right(), 40) << "not beside the main window";
    }
    EXPECT_LT(std::abs(v.top() - m.top()), 40);
    EXPECT_TRUE(screen.contains(v));
    // The main window keeps the keyboard.
    EXPECT_TRUE(Form1->Grid1.Focused());

    ASSERT_EQ(player->playbackState(), QMediaPlayer::PausedState);
    PressCloseBox(window);
    for (int waited = 0; window->isVisible() && waited < 5000; waited += 20) Pump(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState) << "the clip plays on behind a closed window";
  }
  main->move(before);
  ShowMainWindow();
}

// A clip's stream that fails while it plays delivers no more frames and
// never reaches its end. Its window closes and the player stops, as at a
// clip's end, and the next clip plays as if nothing had happened. The
// stream is made to fail as a slow machine once made it: the sink hands a
// frame to its handlers while GStreamer's streaming thread waits, a fraction
// of a second at most, and a handler that keeps it longer fails the stream.
// Here the handler keeps it until the player reports the failure (the
// events go on meanwhile), however long the streaming thread waited.
TEST_F(AdvertsTest, ClipWhoseStreamFailsClosesItsWindow) {
  dir.Write("rek/clip.mpg", AssetBytes("rek/klip.mpg"));
  List({"clip.mpg    дерев!"});
  ClickRow(2);
  QWidget* window = Form1->MediaPlayer1.VideoWindow();
  QMediaPlayer* player = Form1->MediaPlayer1.Player();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(window->isVisible());
  bool held = false;
  auto holding = std::make_unique<QObject>();
  QObject::connect(Form1->MediaPlayer1.VideoSink(), &QVideoSink::videoFrameChanged, holding.get(),
                   [&](const QVideoFrame& f) {
                     if (!f.isValid() || held) return;
                     held = true;
                     QPointer<QMediaPlayer> p = player;
                     // Whether the failure came is judged below, by the player's error.
                     static_cast<void>(
                         QTest::qWaitFor([&] { return !p || p->error() != QMediaPlayer::NoError; }, 10000));
                   });
  for (int waited = 0; window->isVisible() && waited < 10000; waited += 20) Pump(20);
  ASSERT_TRUE(held);
  EXPECT_NE(player->error(), QMediaPlayer::NoError) << "the stream did not fail";
  EXPECT_FALSE(window->isVisible()) << "the window stays after the stream failed";
  EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
  EXPECT_TRUE(Form1->Grid1.Focused());
  holding.reset();

  // A clip whose data break off in the middle plays up to there and ends.
  const std::string whole = AssetBytes("rek/klip.mpg");
  dir.Write("rek/cut.mpg", whole.substr(0, whole.size() / 2));
  List({"cut.mpg     дерев!", "clip.mpg    Линии!"});
  // And after either, the whole clip plays from its start to its end.
  for (int row : {2, 3}) {
    SCOPED_TRACE(row == 2 ? "the cut clip" : "the whole clip");
    int frames = 0;
    QObject counting;
    QObject::connect(Form1->MediaPlayer1.VideoSink(), &QVideoSink::videoFrameChanged, &counting,
                     [&](const QVideoFrame& f) { frames += f.isValid(); });
    ClickRow(0);
    ClickRow(row);
    player = Form1->MediaPlayer1.Player();
    EXPECT_EQ(player->error(), QMediaPlayer::NoError);
    EXPECT_TRUE(window->isVisible());
    for (int waited = 0; window->isVisible() && waited < 10000; waited += 20) Pump(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_GT(frames, 0);
  }
}

// A clip the decoders cannot read raises the player's error box. Nothing of
// that failure reaches the next clip: it opens without an error and plays
// to its end, after each such failure.
TEST_F(AdvertsTest, ClipAfterAnUndecodableOnePlays) {
  dir.Write("rek/clip.mpg", AssetBytes("rek/klip.mpg"));
  dir.Write("rek/bad.mpg", std::string("\x00\x00\x01\xBA", 4) + "mpeg, but no picture in it");
  List({"bad.mpg     Линии!", "clip.mpg    дерев!"});
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    {
      ModalAnswerer answer;
      answer.Press("OK");
      ClickRow(3);
      Pump(50);
      ASSERT_EQ(answer.Texts.size(), 1u);
    }
    ClickRow(2);  // an error box here would be one nobody expects
    QWidget* window = Form1->MediaPlayer1.VideoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Form1->MediaPlayer1.LastOpened, "clip.mpg");
    EXPECT_TRUE(window->isVisible());
    for (int waited = 0; window->isVisible() && waited < 10000; waited += 20) Pump(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Form1->MediaPlayer1.Player()->error(), QMediaPlayer::NoError);
  }
}

}  // namespace

// The settings file vk.dat: its bytes, reading it back, the defaults of a
// start without it, the shipped file, and short, long and random files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "files/settingsfile.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

TColor* const kColours[8] = {&FieldColor,      &WordCellColor,  &FoundWordColor, &FittingWordColor,
                             &WrongEntryColor, &GifBorderColor, &GifInnerColor,  &PrintFieldColor};

// Records of two bytes, low byte first.
std::string Records(const std::vector<int>& values) {
  std::string out;
  for (int v : values) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  return out;
}

// Everything the file carries, to compare two states.
struct Settings {
  Word score;
  Byte picture, tries, cells, kaleidoscope;
  bool box1, box2, box3;
  TColor colours[8];
  std::string dict;
  static Settings Now() {
    Settings s{Score, PictureNo, MaxFillTries, MinCells, Kaleidoscope, Form1->CheckBox1.Checked(),
               Form1->CheckBox2.Checked(), Form1->CheckBox3.Checked(), {}, DictFileName.str()};
    for (int c = 0; c < 8; ++c) s.colours[c] = *kColours[c];
    return s;
  }
  bool operator==(const Settings&) const = default;
};

// Sets every value to something the defaults do not hold.
void Scramble() {
  Score = 555;
  PictureNo = 9;
  MaxFillTries = 3;
  MinCells = 3;
  Kaleidoscope = 1;
  Form1->CheckBox1.SetChecked(true);
  Form1->CheckBox2.SetChecked(true);
  Form1->CheckBox3.SetChecked(false);
  for (TColor* c : kColours) *c = RGBColor(1, 2, 3);
  DictFileName = "x.dct";
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Scramble(); }
  ScratchFolder dir;
};

void ExpectDefaults() {
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(PictureNo, 0);
  EXPECT_EQ(MaxFillTries, kDefaultMaxFillTries);
  EXPECT_EQ(MinCells, kDefaultMinCells);
  EXPECT_FALSE(Form1->CheckBox1.Checked());
  EXPECT_FALSE(Form1->CheckBox2.Checked());
  EXPECT_EQ(Kaleidoscope, 0);
  EXPECT_TRUE(Form1->CheckBox3.Checked());
  EXPECT_EQ(FieldColor, RGBColor(230, 230, 230));
  EXPECT_EQ(WordCellColor, clWhite);
  EXPECT_EQ(FoundWordColor, RGBColor(200, 240, 200));
  EXPECT_EQ(FittingWordColor, RGBColor(255, 235, 160));
  EXPECT_EQ(WrongEntryColor, RGBColor(255, 190, 190));
  EXPECT_EQ(GifBorderColor, clWhite);
  EXPECT_EQ(GifInnerColor, RGBColor(230, 230, 230));
  EXPECT_EQ(PrintFieldColor, clWhite);
  EXPECT_EQ(DictFileName, "slovar.dct");
}

TEST_F(SettingsFileTest, SaveWritesTheRecordsAndLoadReadsThemBack) {
  Score = 700;
  PictureNo = 17;
  Form1->ComboBox2.SetText("128");
  Form1->Edit1.SetText("40");
  Form1->CheckBox1.SetChecked(true);
  Form1->CheckBox2.SetChecked(false);
  Kaleidoscope = 0;
  Form1->CheckBox3.SetChecked(true);
  for (int c = 0; c < 8; ++c) *kColours[c] = RGBColor(10 + c, 100 + c, 200 + c);
  const std::string name = W("словарь_номер_два_длиной_в_32.dc");
  ASSERT_EQ(name.size(), 32u);
  DictFileName = name;
  SaveSettings();

  std::vector<int> want = {700, 17, 17, 128, 40, 1, 0, 1};
  for (int c = 0; c < 8; ++c) want.insert(want.end(), {10 + c, 100 + c, 200 + c});
  for (char ch : name) want.push_back(static_cast<unsigned char>(ch));
  const std::string bytes = dir.Read("vk.dat");
  EXPECT_EQ(bytes.size(), 64u + 2 * 32);
  EXPECT_EQ(bytes, Records(want));
  EXPECT_EQ(MaxFillTries, 128);
  EXPECT_EQ(MinCells, 40);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());

  const Settings saved = Settings::Now();
  Scramble();
  QDir::setCurrent(QDir::tempPath());
  LoadSettings();
  EXPECT_TRUE(Settings::Now() == saved);
  EXPECT_EQ(Score, 700);
  EXPECT_EQ(DictFileName, name);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
}

TEST_F(SettingsFileTest, TheControlsDecideTheOptions) {
  struct Case {
    const char* combo;
    const char* edit;
    int tries, cells;
  } cases[] = {
      {"256", "30", 0, 30}, {"512", "ns", 0, 0}, {"1024", " 12", 0, 12}, {"128", "300", 128, 44}, {"4", "x7", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    Form1->ComboBox2.SetText(c.combo);
    Form1->Edit1.SetText(c.edit);
    SaveSettings();
    const std::string bytes = dir.Read("vk.dat");
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), c.tries);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), c.cells);
    Scramble();
    LoadSettings();
    EXPECT_EQ(MaxFillTries, c.tries);
    EXPECT_EQ(MinCells, c.cells);
  }
}

TEST_F(SettingsFileTest, ReadingRules) {
  std::vector<int> base = {998, 0x0305, 0x0707, 0x0140, 0x021E, 0, 2, 5};
  for (int c = 0; c < 8; ++c) base.insert(base.end(), {0x100 + c, 0xFF00 + 20 + c, 30 + c});
  // Score above 255 whole (999 at most, below); picture, options and colours by their low byte;
  // record 6 holding 2 ticks the box but leaves mirrored drawing off.
  std::string bytes = Records(base) + Records({'a', 'b', 0x1263});
  dir.Write("vk.dat", bytes + "\x07");  // a last byte that fills no record
  LoadSettings();
  EXPECT_EQ(Score, 998);
  EXPECT_EQ(PictureNo, 5);
  EXPECT_EQ(MaxFillTries, 0x40);
  EXPECT_EQ(MinCells, 0x1E);
  EXPECT_FALSE(Form1->CheckBox1.Checked());
  EXPECT_TRUE(Form1->CheckBox2.Checked());
  EXPECT_EQ(Kaleidoscope, 0);
  EXPECT_TRUE(Form1->CheckBox3.Checked());
  for (int c = 0; c < 8; ++c) EXPECT_EQ(*kColours[c], RGBColor(c, 20 + c, 30 + c)) << c;
  EXPECT_EQ(DictFileName, "abc");

  base[6] = 1;
  dir.Write("vk.dat", Records(base));
  LoadSettings();
  EXPECT_EQ(Kaleidoscope, 1);
  // Exactly 64 bytes: no dictionary name.
  EXPECT_EQ(DictFileName, "");

  // A name of 40 characters: its first 32.
  std::vector<int> name;
  for (int i = 0; i < 40; ++i) name.push_back('a' + i % 26);
  dir.Write("vk.dat", Records(base) + Records(name));
  LoadSettings();
  EXPECT_EQ(DictFileName, "abcdefghijklmnopqrstuvwxyzabcdef");
}

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
  ModalAnswerer answer(1000);  // no box may come up
  LoadSettings();
  EXPECT_TRUE(answer.Texts.empty());
  ExpectDefaults();
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
  // The first close writes the file.
  Form1->ComboBox2.SetText("64");
  Form1->Edit1.SetText("30");
  SaveSettings();
  EXPECT_EQ(dir.Read("vk.dat").size(), 64u + 2 * 10);
}

TEST_F(SettingsFileTest, ShortFileSetsWhatItHolds) {
  // Five records: score, picture twice, the two options; the rest keep the
  // defaults, the dictionary name included.
  dir.Write("vk.dat", Records({300, 4, 4, 16, 20}) + "\x01");
  LoadSettings();
  EXPECT_EQ(Score, 300);
  EXPECT_EQ(PictureNo, 4);
  EXPECT_EQ(MaxFillTries, 16);
  EXPECT_EQ(MinCells, 20);
  EXPECT_TRUE(Form1->CheckBox3.Checked());
  EXPECT_EQ(FieldColor, RGBColor(230, 230, 230));
  EXPECT_EQ(PrintFieldColor, clWhite);
  EXPECT_EQ(DictFileName, "slovar.dct");
  // A colour cut inside its three records keeps its default too.
  std::vector<int> v = {1, 2, 2, 8, 9, 1, 1, 1, 5, 6};
  dir.Write("vk.dat", Records(v));
  Scramble();
  LoadSettings();
  EXPECT_EQ(FieldColor, RGBColor(230, 230, 230));
  EXPECT_TRUE(Form1->CheckBox1.Checked());
  EXPECT_EQ(Kaleidoscope, 1);
}

TEST_F(SettingsFileTest, UpperCaseNameIsReadAndLowerCaseWritten) {
  std::vector<int> v = {42, 3, 3, 32, 25, 1, 0, 0};
  for (int c = 0; c < 8; ++c) v.insert(v.end(), {c, c, c});
  v.insert(v.end(), {'u', '.', 'd', 'c', 't'});
  dir.Write("VK.DAT", Records(v));
  LoadSettings();
  EXPECT_EQ(Score, 42);
  EXPECT_EQ(DictFileName, "u.dct");
  EXPECT_FALSE(Form1->CheckBox3.Checked());
  Form1->ComboBox2.SetText("32");
  Form1->Edit1.SetText("25");
  SaveSettings();
  EXPECT_EQ(dir.Read("vk.dat"), Records(v));
  EXPECT_EQ(dir.Read("VK.DAT"), Records(v));
}

// The score runs from 0 to 999 and its box holds three digits: a larger
// value in the file counts as 999, and the next close writes 999 back.
TEST_F(SettingsFileTest, ScoreAbove999CountsAs999) {
  struct Case { int stored, read; } cases[] = {{0, 0}, {999, 999}, {1000, 999}, {32768, 999}, {65535, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<int> v(32, 0);
    v[0] = c.stored;
    dir.Write("vk.dat", Records(v));
    LoadSettings();
    EXPECT_EQ(Score, c.read);
    Form1->Label3.SetCaption(IntToStrW(Score, 3));
    EXPECT_EQ(Form1->Label3.Caption().size(), 3u);
    SaveSettings();
    const std::string bytes = dir.Read("vk.dat");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, c.read);
  }
}

TEST_F(SettingsFileTest, ShippedFileHoldsTheDefaults) {
  const std::string shipped = [] {
    QFile f(QString::fromStdString(SourceDir() + "/assets/vk.dat"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }();
  EXPECT_EQ(shipped.size(), 64u + 2 * std::string("slovar.dct").size());
  dir.Write("vk.dat", shipped);
  LoadSettings();
  ExpectDefaults();
  // What the window shows of them is written back unchanged.
  Form1->ComboBox2.SetText(IntToStr(MaxFillTries));
  Form1->Edit1.SetText(IntToStr(MinCells));
  SaveSettings();
  EXPECT_EQ(dir.Read("vk.dat"), shipped);
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFile) {
  dir.Write("vk.dat", "old");
  {
    FileSizeLimit limit(10);  // the new file cannot be written whole
    EXPECT_THROW(SaveSettings(), EInOutError);
  }
  EXPECT_EQ(dir.Read("vk.dat"), "old");
  EXPECT_TRUE(NamesEndingWith(dir.Path(), ".tmp~").empty());
}

// Saving replaces the settings file only once the new one is whole, and
// keeps what the user set on the file: its mode, a symbolic link (the link
// stays and its target gets the settings), and a file that may be written
// in a folder that allows no new file (written in place).
TEST_F(SettingsFileTest, SaveKeepsWhatTheUserSetOnTheFile) {
  const mode_t savedMask = ::umask(022);
  Score = 123;
  DictFileName = "slovar.dct";
  const std::size_t size = 64 + 2 * DictFileName.size();
  struct stat st;

  // Mode 660 stays 660, though a new file would be 644.
  dir.Write("vk.dat", "old");
  ASSERT_EQ(::chmod((dir.Path() + "/vk.dat").c_str(), 0660), 0);
  SaveSettings();
  ASSERT_EQ(::stat((dir.Path() + "/vk.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(dir.Read("vk.dat").size(), size);

  // A link stays a link, and its target (elsewhere, mode 600) is updated.
  QDir().mkpath(QString::fromStdString(dir.Path() + "/conf"));
  dir.Write("conf/settings", "old");
  ASSERT_EQ(::chmod((dir.Path() + "/conf/settings").c_str(), 0600), 0);
  std::filesystem::remove(dir.Path() + "/vk.dat");
  std::filesystem::create_symlink("conf/settings", dir.Path() + "/vk.dat");
  SaveSettings();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "/vk.dat"));
  EXPECT_EQ(std::filesystem::read_symlink(dir.Path() + "/vk.dat"), "conf/settings");
  EXPECT_EQ(dir.Read("conf/settings").size(), size);
  ASSERT_EQ(::stat((dir.Path() + "/conf/settings").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(NamesEndingWith(dir.Path() + "/conf", ".tmp~").empty());
  EXPECT_TRUE(NamesEndingWith(dir.Path(), ".tmp~").empty());
  Score = 0;
  LoadSettings();
  EXPECT_EQ(Score, 123);

  // A folder that allows no new file, but a writable vk.dat in it. A
  // folder's mode stops no one running as root; the immutable flag does.
  std::filesystem::remove(dir.Path() + "/vk.dat");
  dir.Write("vk.dat", "old");
  const std::string folder = dir.Path();
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  int flags = 0;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  bool immutable = false;
  if (::access(folder.c_str(), W_OK) == 0 && fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    int on = flags | FS_IMMUTABLE_FL;
    immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &on) == 0;
  }
  const bool closed = ::access(folder.c_str(), W_OK) != 0 || immutable;
  Score = 456;
  std::string error;
  if (closed) {
    try {
      SaveSettings();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (immutable) ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  if (fd >= 0) ::close(fd);
  ::chmod(folder.c_str(), 0755);
  ::umask(savedMask);
  if (!closed) GTEST_SKIP() << "no way to close a folder to new files here";
  EXPECT_EQ(error, "");
  EXPECT_EQ(dir.Read("vk.dat").size(), size);
  Score = 0;
  LoadSettings();
  EXPECT_EQ(Score, 456);
}

// A settings file the user made read-only is not replaced behind his back
// (the folder would allow the rename): the save fails as a plain rewrite
// would, and the file stays as it was. Root may write anything, so the save
// runs in a child process as an ordinary user where the tests run as root.
TEST_F(SettingsFileTest, ReadOnlyFileIsLeftAlone) {
  const std::string folder = dir.Path() + "/user";
  QDir().mkpath(QString::fromStdString(folder));
  dir.Write("user/vk.dat", "old");
  ASSERT_EQ(::chmod((folder + "/vk.dat").c_str(), 0444), 0);
  const uid_t user = ::getuid() == 0 ? 65534 : ::getuid();
  const gid_t group = ::getuid() == 0 ? 65534 : ::getgid();
  ASSERT_EQ(::chown(folder.c_str(), user, group), 0);
  ASSERT_EQ(::chown((folder + "/vk.dat").c_str(), user, group), 0);
  StartDir = folder;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 3;
    if ((::getuid() != 0 || (::setgid(group) == 0 && ::setuid(user) == 0)) && ::chdir(folder.c_str()) == 0) {
      try {
        SaveSettings();
        code = 0;
      } catch (const EInOutError& e) {
        code = e.ErrorCode == 5 ? 1 : 2;
      } catch (...) {
        code = 2;
      }
    }
    ::_exit(code);
  }
  StartDir = dir.Path();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "0: saved over the file, 2: another error, 3: could not become the user";
  EXPECT_EQ(dir.Read("user/vk.dat"), "old");
  struct stat st;
  ASSERT_EQ(::stat((folder + "/vk.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SettingsFileTest, RandomFiles) {
  std::mt19937 rng(77);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(rng() % (i < 100 ? 70 : 400), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    dir.Write("vk.dat", bytes);
    Scramble();
    LoadSettings();
    ASSERT_LE(DictFileName.size(), 32u);
    ASSERT_LE(Kaleidoscope, 1);
    for (TColor* c : kColours) ASSERT_EQ(*c >> 24, 0u);
    if (bytes.size() >= 64) {
      ASSERT_EQ(Score, std::min(999, static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8));
      ASSERT_EQ(DictFileName.size(), std::min<std::size_t>(32, (bytes.size() - 64) / 2));
    } else {
      ASSERT_EQ(DictFileName, "slovar.dct");
    }
  }
}

}  // namespace

// The program as a new user meets it: the shipped start folder opens with the
// sample crossword, closing writes the settings, and the next start restores
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>

#include "shared/charcode.h"
#include "mainwindow/otherforms.h"
#include "mainwindow/program.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

void CopyAssets(const ScratchFolder& dir) {
  std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

TEST(Startup, SampleCrosswordAndSettingsRoundTrip) {
  ScratchFolder dir;
  CopyAssets(dir);
  ModalAnswerer none;
  std::string caption;
  int words = 0;
  EXPECT_TRUE(RunProgram([&] {
    caption = U(Form1->Caption());
    words = WordCount;
    EXPECT_EQ(HasCrossword, 1);
    EXPECT_FALSE(Form1->Grid1.Cells(1, 0).empty());
    // What the user changes before closing.
    Score = 321;
    Form1->Label3.SetCaption(IntToStrW(Score, 3));
    Form1->ComboBox2.SetText("16");
    Form1->Edit1.SetText("33");
    Form1->CheckBox2.SetChecked(true);
  }));
  EXPECT_GE(words, 4);
  EXPECT_EQ(caption, "Кроссворд из файла 1.vk " + std::to_string(words) + " сл");
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  const std::string name = DictFileName.str();
  EXPECT_EQ(name, "slovar.dct");
  EXPECT_EQ(std::filesystem::file_size(dir.Path() + "/vk.dat"), 64 + 2 * name.size());

  Score = 0;
  MaxFillTries = 0;
  MinCells = 0;
  EXPECT_TRUE(RunProgram([&] {
    EXPECT_EQ(Score, 321);
    EXPECT_EQ(Form1->Label3.Caption(), "321");
    EXPECT_EQ(MaxFillTries, 16);
    EXPECT_EQ(Form1->ComboBox2.Text(), "16");
    EXPECT_EQ(MinCells, 33);
    EXPECT_EQ(Form1->Edit1.Text(), "33");
    EXPECT_TRUE(Form1->CheckBox2.Checked());
    EXPECT_EQ(DictFileName.str(), "slovar.dct");
  }));
}

// A start folder whose path the program cannot hold (a character outside
// Windows-1251, or longer than its 128 characters): the start is refused
// with a message that names the folder, says why and how to choose
// another; no window opens and nothing is written there.
TEST(Startup, StartFolderThatCannotBeNamed) {
  struct Case {
    std::string folder;  // under the scratch folder, UTF-8
    const char* why;
  } cases[] = {
      {"Krzyżówki", "в её пути есть знаки, которых нет в кодировке Windows-1251"},
      {std::string(70, 'a') + "/" + std::string(70, 'b'), "её путь длиннее 128 знаков"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ScratchFolder dir;
    const std::string folder = dir.Path() + "/" + c.folder;
    std::filesystem::create_directories(folder);
    std::filesystem::copy(SourceDir() + "/assets", folder, std::filesystem::copy_options::recursive);
    std::filesystem::current_path(folder);
    TForm1* window = Form1;
    TForm2* palette = Form2;
    TForm3* adverts = Form3;
    TForm4* statistics = Form4;
    TForm5* correction = Form5;
    const Str128 startDir = StartDir;
    ModalAnswerer answer;
    answer.Press("OK");
    // A program that starts all the same is closed again, so that the
    // test ends.
    QTimer started;
    QObject::connect(&started, &QTimer::timeout, [&] {
      if (Form1 == window || QApplication::activeModalWidget()) return;
      ADD_FAILURE() << "the program started in the folder";
      QApplication::exit(0);
    });
    started.start(50);
    EXPECT_EQ(ProgramMain(), 1);
    started.stop();
    // The program deletes its windows when it ends: the test's own come
    // back.
    Form1 = window;
    Form2 = palette;
    Form3 = adverts;
    Form4 = statistics;
    Form5 = correction;
    Application.MainForm = window;
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], "Velkor не может работать в папке «" + folder + "»: " + c.why +
                                   ". Выберите другую папку переменной окружения VELKOR_HOME (её путь — не длиннее "
                                   "128 знаков, буквы латиницы или кириллицы) и запустите программу командой "
                                   "scripts/run.");
    EXPECT_EQ(Form1, window);
    EXPECT_EQ(StartDir, startDir);
    EXPECT_EQ(std::filesystem::file_size(folder + "/vk.dat"),
              std::filesystem::file_size(SourceDir() + "/assets/vk.dat"));
    std::filesystem::current_path(dir.Path());
  }
}

// A folder with Cyrillic letters in its path is one the program can name.
TEST(Startup, CyrillicStartFolderWorks) {
  ScratchFolder dir;
  const std::string folder = dir.Path() + "/Кроссворды";
  std::filesystem::create_directories(folder);
  std::filesystem::copy(SourceDir() + "/assets", folder, std::filesystem::copy_options::recursive);
  std::filesystem::current_path(folder);
  ModalAnswerer none;
  int words = 0;
  EXPECT_TRUE(RunProgram([&] { words = WordCount; }));
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  EXPECT_GE(words, 4);
  EXPECT_EQ(U(StartDir), folder);
  std::filesystem::current_path(dir.Path());
}

// A start folder where the settings cannot be written: the close shows the
// error, still saves the edited dictionary, and after the confirmation the
// program ends.
TEST(Startup, ClosingWithUnwritableSettingsEndsTheProgram) {
  ScratchFolder dir;
  CopyAssets(dir);
  ModalAnswerer answer(10000);
  answer.Press("OK");
  answer.Press("OK");
  const bool ended = RunProgram([&] {
    // The settings file turns into something that cannot be replaced (a
    // read-only folder refuses nothing to root, who runs the tests).
    std::filesystem::remove(dir.Path() + "/vk.dat");
    std::filesystem::create_directory(dir.Path() + "/vk.dat");
    DictEntries[1] = W("еж колючий");
    DictCount = 1;
    DictLoaded = 1;
    DictModified = 1;
  });
  EXPECT_TRUE(ended);
  ASSERT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(answer.Texts[0], "File access denied.");
  EXPECT_EQ(answer.Texts[1], "Настройки не сохранены. Закрыть программу?");
  std::string expected;
  for (char ch : W("еж колючий")) expected.push_back(static_cast<char>(EncodeChar(ch)));
  expected += std::string(2, '\0');
  EXPECT_EQ(dir.Read("data/slovar.dct"), expected);
  DictModified = 0;
  DictLoaded = 0;
  DictCount = 0;
}

// Every file under a folder and its bytes, to tell that nothing changed.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// A second start in a folder where the program runs says so, naming the
// folder, and ends before it reads, repairs or writes any file: every file
// stays byte for byte as it was, the backup of a cut-off save in that
// folder too. A copy killed with kill -9 leaves no lock behind: the next
// start opens the window and does the repair.
TEST(Startup, SecondCopyInTheSameFolder) {
  ScratchFolder dir;
  CopyAssets(dir);
  StateFolderAt state(dir.Path() + "/state");
  const std::string settings = RealPath(dir.Path()) + "/vk.dat";
  const std::string old = dir.Read("vk.dat");
  std::string changed = old;
  changed[0] = static_cast<char>(changed[0] ^ 1);
  dir.Write("vk.dat", changed);
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf",
            CutOffSaveBackup(RealPath(dir.Path()), settings, old, changed));
  const auto before = Tree(dir.Path());

  CopyRunningIn first(dir.Path());
  ASSERT_TRUE(first.Locked());
  ModalAnswerer answer;
  answer.Press("OK");
  TForm1* testWindow = Form1;
  {
    // Were the start to go on, its window would be closed after a while.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QApplication::exit(0); });
    limit.start(10000);
    EXPECT_EQ(ProgramMain(), 1);
  }
  ASSERT_EQ(Form1, testWindow) << "the second copy made its windows";
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0].rfind("Velkor уже работает в папке «" + dir.Path() + "».", 0), 0u) << answer.Texts[0];
  EXPECT_EQ(answer.Titles[0], "Error");
  EXPECT_EQ(Tree(dir.Path()), before);

  first.Kill();
  ModalAnswerer none;
  bool opened = false;
  EXPECT_TRUE(RunProgram([&] { opened = true; }));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  EXPECT_FALSE(dir.Exists("state/velkor/unfinished-0123456789abcdef.AbCdEf"));
}

// The settings of a save cut off after its new bytes were all written: the
// next start puts the old ones back before it reads them. A good file that
// the user copied into place after the cut-off save stays, with the
// backup, and the start names both.
TEST(Startup, CutOffSaveIsRepairedBeforeTheFileIsRead) {
  ScratchFolder dir;
  CopyAssets(dir);
  StateFolderAt state(dir.Path() + "/state");
  auto settingsWith = [&](int score) {
    EXPECT_TRUE(RunProgram([&] {
      Score = score;
      Form1->Label3.SetCaption(IntToStrW(Score, 3));
    }));
    return dir.Read("vk.dat");
  };
  const std::string old = settingsWith(222), fresh = settingsWith(333), good = settingsWith(444);
  const std::string settings = RealPath(dir.Path()) + "/vk.dat";
  const std::string backup = dir.Path() + "/state/velkor/unfinished-0123456789abcdef.AbCdEf";

  dir.Write("vk.dat", fresh);
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(RealPath(dir.Path()), settings, old, fresh));
  int score = 0;
  ModalAnswerer none;
  EXPECT_TRUE(RunProgram([&] { score = Score; }));
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  EXPECT_EQ(score, 222);
  EXPECT_FALSE(dir.Exists("state/velkor/unfinished-0123456789abcdef.AbCdEf"));

  dir.Write("vk.dat", good);
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(RealPath(dir.Path()), settings, old, fresh));
  ModalAnswerer answer;
  answer.Press("OK");
  EXPECT_TRUE(RunProgram([&] { score = Score; }));
  EXPECT_EQ(score, 444);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_NE(answer.Texts[0].find("«" + settings + "»"), std::string::npos) << answer.Texts[0];
  EXPECT_NE(answer.Texts[0].find("«" + backup + "»"), std::string::npos) << answer.Texts[0];
  EXPECT_NE(answer.Texts[0].find("файл заменён другим"), std::string::npos) << answer.Texts[0];
  EXPECT_TRUE(dir.Exists("state/velkor/unfinished-0123456789abcdef.AbCdEf"));
  Score = 0;
}

}  // namespace

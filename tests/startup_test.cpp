// The program as a new user meets it: the shipped start folder opens with the
// sample crossword, closing writes the settings, and the next start restores
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>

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

}  // namespace

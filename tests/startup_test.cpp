// The program as a new user meets it: the shipped start folder opens with the
// sample crossword, closing writes the settings, and the next start restores
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "mainwindow/otherforms.h"
#include "mainwindow/program.h"
#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

// Runs the whole program in the current folder; `atStart` runs once the main
// window is shown and no box is open, then the window is closed as a user
// closes it.
void RunProgram(const std::function<void()>& atStart) {
  TForm1* testWindow = Form1;
  testWindow->Widget()->hide();
  bool ran = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (ran || QApplication::activeModalWidget() || !Form5 || !Form1->Visible()) return;
    ran = true;
    atStart();
    Form1->Close();
  });
  probe.start(50);
  QTimer limit;  // never hang
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QApplication::quit(); });
  limit.start(30000);
  ProgramMain();
  Form1 = testWindow;
  Application.MainForm = testWindow;
  Form2 = nullptr;
  Form3 = nullptr;
  Form4 = nullptr;
  Form5 = nullptr;
  ASSERT_TRUE(ran);
}

TEST(Startup, SampleCrosswordAndSettingsRoundTrip) {
  ScratchFolder dir;
  std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  ModalAnswerer none;
  std::string caption;
  int words = 0;
  RunProgram([&] {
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
  });
  EXPECT_GE(words, 4);
  EXPECT_EQ(caption, "Кроссворд из файла 1.vk " + std::to_string(words) + " сл");
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  const std::string name = DictFileName.str();
  EXPECT_EQ(name, "slovar.dct");
  EXPECT_EQ(std::filesystem::file_size(dir.Path() + "/vk.dat"), 64 + 2 * name.size());

  Score = 0;
  MaxFillTries = 0;
  MinCells = 0;
  RunProgram([&] {
    EXPECT_EQ(Score, 321);
    EXPECT_EQ(Form1->Label3.Caption(), "321");
    EXPECT_EQ(MaxFillTries, 16);
    EXPECT_EQ(Form1->ComboBox2.Text(), "16");
    EXPECT_EQ(MinCells, 33);
    EXPECT_EQ(Form1->Edit1.Text(), "33");
    EXPECT_TRUE(Form1->CheckBox2.Checked());
    EXPECT_EQ(DictFileName.str(), "slovar.dct");
  });
}

}  // namespace

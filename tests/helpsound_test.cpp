// Help pages and sound effects: which page opens, what the sound switch
// does, and a sound that cannot be opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "files/helpsound.h"
#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

class HelpSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* page : {"vk.htm", "vk1.htm", "vk2.htm"}) dir.Write(std::string("pic/") + page, "<html></html>");
    for (const char* s : {"e1", "e3", "e4", "e5", "e6"}) dir.Write(std::string("snd/") + s + ".wav", "RIFF");
    Form1->MediaPlayer1.LastOpened.clear();
    Form1->MediaPlayer1.PlayCount = 0;
    HelpTopic = 0;
  }
  ScratchFolder dir;
};

TEST_F(HelpSoundTest, HelpPageFollowsTheTopic) {
  struct Case {
    int topic;
    const char* page;
  } cases[] = {{0, "vk.htm"}, {1, "vk1.htm"}, {2, "vk2.htm"}};
  for (const Case& c : cases) {
    UrlRecorder browser;
    HelpTopic = static_cast<Byte>(c.topic);
    ShowHelp();
    ASSERT_EQ(browser.Urls.size(), 1u) << c.topic;
    EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/pic/" + c.page);
    EXPECT_EQ(U(GetCurrentDir()), dir.Path() + "/pic");
  }
}

TEST_F(HelpSoundTest, QuestionButtonOpensHelp) {
  UrlRecorder browser;
  HelpTopic = 1;
  QTest::mouseClick(Form1->SpeedButton1.Widget(), Qt::LeftButton);
  ASSERT_EQ(browser.Urls.size(), 1u);
  EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/pic/vk1.htm");
}

TEST_F(HelpSoundTest, MissingPicFolderOpensNothing) {
  ScratchFolder bare;
  UrlRecorder browser;
  EXPECT_THROW(ShowHelp(), EInOutError);
  EXPECT_TRUE(browser.Urls.empty());
}

TEST_F(HelpSoundTest, ActivatingTheMainWindowSelectsTheMainPage) {
  Form1->Widget()->hide();
  ShowMainWindow();
  // Back from another window of the program: the main page.
  TForm palette;
  palette.ShowModeless();
  QApplication::setActiveWindow(palette.Widget());
  Pump(20);
  HelpTopic = 2;
  ShowMainWindow();
  EXPECT_EQ(HelpTopic, 0);
  // Back from another program's window: nothing changes.
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
  Pump(20);
  HelpTopic = 2;
  ShowMainWindow();
  EXPECT_EQ(HelpTopic, 2);
  Form1->Widget()->hide();
}

TEST_F(HelpSoundTest, SoundOnPlaysTheFile) {
  Form1->CheckBox3.SetChecked(true);
  ChDir(dir.Data());
  PlaySoundEffect("e4");
  EXPECT_EQ(Form1->MediaPlayer1.LastOpened, dir.Path() + "/snd/e4.wav");
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 1);
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
  PlaySoundEffect("e5");
  EXPECT_EQ(Form1->MediaPlayer1.LastOpened, dir.Path() + "/snd/e5.wav");
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 2);
}

TEST_F(HelpSoundTest, SoundOffTouchesNothing) {
  Form1->CheckBox3.SetChecked(false);
  ChDir(dir.Data());
  QFile::remove(QString::fromStdString(dir.Path() + "/snd/e6.wav"));
  PlaySoundEffect("e6");  // not even a missing file is noticed
  PlaySoundEffect("e1");
  EXPECT_EQ(Form1->MediaPlayer1.LastOpened, "");
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 0);
  EXPECT_EQ(U(GetCurrentDir()), dir.Data());
}

TEST_F(HelpSoundTest, MissingSoundRaisesThePlayersError) {
  Form1->CheckBox3.SetChecked(true);
  ChDir(dir.Data());
  QFile::remove(QString::fromStdString(dir.Path() + "/snd/e3.wav"));
  EXPECT_THROW(PlaySoundEffect("e3"), EMCIDeviceError);
  EXPECT_EQ(Form1->MediaPlayer1.PlayCount, 0);
  // The command ends there: the folder is not changed back.
  EXPECT_EQ(U(GetCurrentDir()), dir.Data());
}

}  // namespace

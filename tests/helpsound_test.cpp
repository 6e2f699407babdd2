// Help pages and sound effects: which page opens, what the sound switch
// does, and a sound that cannot be opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "face/helpsound.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

class HelpSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* page : {"vk.htm", "vk1.htm", "vk2.htm"}) dir.Write(std::string("pic/") + page, "<html></html>");
    for (const char* s : {"e1", "e3", "e4", "e5", "e6"}) dir.Write(std::string("snd/") + s + ".wav", AssetBytes("snd/e1.wav"));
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

// A file the player cannot play raises at Open, as a missing one does: the
// device for its extension refuses what is not of its kind.
TEST_F(HelpSoundTest, UnplayableFileRaisesAtOpen) {
  const std::string wav = AssetBytes("snd/e1.wav");
  ASSERT_GT(wav.size(), 44u);
  std::string random(3000, '\0');
  unsigned seed = 12345;
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  std::string noFormat = wav;
  noFormat.replace(12, 4, "junk");  // the "fmt " chunk renamed: no format before the data
  std::string noChannels = wav;
  noChannels[22] = noChannels[23] = 0;
  struct Case { const char* name; std::string file, bytes; bool plays; } cases[] = {
      {"the shipped sound", "e1.wav", wav, true},
      {"random bytes", "e1.wav", random, false},
      {"a RIFF tag alone", "e1.wav", "RIFF", false},
      {"an empty file", "e1.wav", "", false},
      {"a header cut short", "e1.wav", wav.substr(0, 30), false},
      {"no format chunk", "e1.wav", noFormat, false},
      {"no channels", "e1.wav", noChannels, false},
      {"the shipped clip", "k.mpg", AssetBytes("rek/klip.mpg"), true},
      {"random bytes as a clip", "k.mpg", random, false},
      {"a sound under a clip's name", "k.mpg", wav, false},
  };
  TMediaPlayer& player = Form1->MediaPlayer1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("snd/" + c.file, c.bytes);
    player.LastOpened.clear();
    player.FileName = dir.Path() + "/snd/" + c.file;
    if (c.plays) {
      EXPECT_NO_THROW(player.Open());
      EXPECT_EQ(player.LastOpened, player.FileName);
    } else {
      EXPECT_THROW(player.Open(), EMCIDeviceError);
      EXPECT_EQ(player.LastOpened, "");
    }
  }
  // Through the sound effects: the error ends the command there.
  Form1->CheckBox3.SetChecked(true);
  dir.Write("snd/e1.wav", random);
  ChDir(dir.Data());
  EXPECT_THROW(PlaySoundEffect("e1"), EMCIDeviceError);
  EXPECT_EQ(U(GetCurrentDir()), dir.Data());
  dir.Write("snd/e1.wav", wav);
  EXPECT_NO_THROW(PlaySoundEffect("e1"));
  EXPECT_EQ(U(GetCurrentDir()), dir.Path());
}

// A clip the decoders cannot read raises the error; the clips opened after
// it are read afresh and open.
TEST_F(HelpSoundTest, ClipAfterAnUndecodableOneOpens) {
  dir.Write("rek/bad.mpg", std::string("\x00\x00\x01\xBA", 4) + "mpeg, but no picture in it");
  dir.Write("rek/clip.mpg", AssetBytes("rek/klip.mpg"));
  TMediaPlayer player;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    player.FileName = dir.Path() + "/rek/bad.mpg";
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    player.FileName = dir.Path() + "/rek/clip.mpg";
    EXPECT_NO_THROW(player.Open());
    EXPECT_EQ(player.LastOpened, player.FileName);
  }
  player.Stop();
}

// With the multimedia system itself and no sound device, a good sound opens
// and plays silently: no error.
TEST_F(HelpSoundTest, NoSoundDeviceIsSilence) {
  qunsetenv("VELKOR_NO_SOUND");
  TMediaPlayer player;
  player.FileName = dir.Path() + "/snd/e4.wav";
  EXPECT_NO_THROW(player.Open());
  EXPECT_NO_THROW(player.Play());
  EXPECT_EQ(player.LastOpened, player.FileName);
  EXPECT_EQ(player.PlayCount, 1);
  Pump(200);
  // The next sound of a command cuts in as it would with a device: no error
  // box comes up and the command goes on past the sound to its end.
  {
    ModalAnswerer boxes;
    bool ended = false;
    Guard([&] {
      player.FileName = dir.Path() + "/snd/e5.wav";
      player.Open();
      player.Play();
      ended = true;
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
  }
  EXPECT_EQ(player.LastOpened, dir.Path() + "/snd/e5.wav");
  EXPECT_EQ(player.PlayCount, 2);
  player.Stop();
  qputenv("VELKOR_NO_SOUND", "1");
}

}  // namespace

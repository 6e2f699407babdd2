// Keys, clicks and focus as a desktop delivers them: every key press reaches
// the form's key handler once, whatever comes between press and release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>

#include "dictionary/dictfile.h"
#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

// A key press as the window system delivers it. Qt builds its key events
// on the stack, so presses sent from here one after the other lie at the
// same address, as the desktop's do.
void SendPress(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}
void SendRelease(QWidget* target, Qt::Key key) {
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
// The release of `key`, queued now: it arrives at the next dispatch of
// window events, which is inside the handler when the handler runs a
// dialog or a loop that processes messages.
void QueueRelease(QWidget* target, Qt::Key key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

QWidget* FocusOrMain() {
  QWidget* w = QApplication::focusWidget();
  return w ? w : Form1->Widget();
}

// How the release of a press comes, if it does.
enum class Release { Normal, DuringHandler, Never };

// A window with a field inside a panel, so that a key ignored by the field
// walks up through the panel to the window; its handler counts the keys it
// sees and shows a message box for each, as the program's commands do.
class KeyForm : public TForm {
 public:
  KeyForm() {
    SetClientSize(200, 100);
    panel.SetBounds(0, 0, 200, 100);
    edit.SetBounds(10, 10, 100, 21);
  }
  void FormKeyDown(std::uint16_t& key) override {
    keys.push_back(key);
    if (box) MessageDlg("box", mtInformation, mbOK);
  }
  TPanel panel{this};
  TEdit edit{&panel};
  std::vector<std::uint16_t> keys;
  bool box = false;
};

TEST(KeyDelivery, EveryPressReachesTheHandlerOnce) {
  KeyForm form;
  form.Widget()->show();
  form.edit.SetFocus();
  Pump(20);
  struct Case { const char* name; Release release; bool box; } cases[] = {
      {"release after the handler", Release::Normal, false},
      {"release while a box is open", Release::DuringHandler, true},
      {"no release, box", Release::Never, true},
      {"no release, no box", Release::Never, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.keys.clear();
    form.box = c.box;
    ModalAnswerer answer(2000);
    for (int i = 0; i < 6; ++i) answer.Press("OK");
    QWidget* target = form.edit.Widget();
    for (int i = 0; i < 6; ++i) {
      if (c.release == Release::DuringHandler) QueueRelease(target, Qt::Key_F5);
      SendPress(target, Qt::Key_F5);
      if (c.release == Release::Normal) SendRelease(target, Qt::Key_F5);
      Pump(5);
    }
    // Six presses, six runs: none lost, none seen twice on the way up.
    EXPECT_EQ(form.keys, std::vector<std::uint16_t>(6, VK_F5));
    EXPECT_EQ(answer.Answered, c.box ? 6 : 0);
  }
  // A key pressed with nothing focused goes to the window itself.
  form.edit.Widget()->clearFocus();
  form.keys.clear();
  for (int i = 0; i < 3; ++i) SendPress(form.Widget(), Qt::Key_F2);
  EXPECT_EQ(form.keys, std::vector<std::uint16_t>(3, VK_F2));
  form.Widget()->hide();
}

class MainKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ShowMainWindow();
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->Paint.SetBounds(8, 8, 336, 336);
    FieldCols = FieldRows = 21;
    Filling = 0;
    PatternModified = 0;
  }
  ScratchFolder dir;
};

TEST_F(MainKeysTest, F5SixTimesBuildsSixTimes) {
  DictFileName = "slovar.dct";
  if (DictLoaded == 0) LoadDictionary();
  Form1->CheckBox3.SetChecked(true);  // every build ends with its sound
  MaxFillTries = 16;
  MinCells = 10;
  for (Release release : {Release::DuringHandler, Release::Never}) {
    const int before = Form1->MediaPlayer1.PlayCount;
    ModalAnswerer none;
    for (int i = 0; i < 6; ++i) {
      QWidget* target = FocusOrMain();
      if (release == Release::DuringHandler) QueueRelease(target, Qt::Key_F5);
      SendPress(target, Qt::Key_F5);
      Pump(5);
    }
    EXPECT_EQ(Form1->MediaPlayer1.PlayCount - before, 6) << (release == Release::Never ? "no release" : "release");
    EXPECT_EQ(Filling, 0);
    EXPECT_EQ(none.Texts.size(), 0u);
  }
  Form1->CheckBox3.SetChecked(false);
}

TEST_F(MainKeysTest, F3CancelF3OpensTheDialogAgain) {
  Form1->Grid1.SetFocus();
  Pump(10);
  ModalAnswerer answer(3000);
  answer.FileName("");
  answer.FileName("");
  // The release goes to the dialog that the press opened, so the window
  // never sees it.
  for (int i = 0; i < 2; ++i) {
    SendPress(FocusOrMain(), Qt::Key_F3);
    Pump(20);
  }
  EXPECT_EQ(answer.Answered, 2);
}

}  // namespace

// A program just started, as a user starts it: nothing has loaded a
// dictionary, built a crossword or shown a tooltip before the first key.
// Its own program, since any earlier test would have done some of that.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

// The first build is also the first load of the dictionary, where what the
// first command needs is set up; each press still runs one command. Six
// presses, each release queued so that it comes inside the build, as a
// desktop's does when the handler dispatches events.
TEST(FreshStart, SixF5GiveSixBuilds) {
  // Only the process's first pass starts fresh: a repeated run
  // (--gtest_repeat) has loaded, built and shown all of it before.
  static int passes = 0;
  if (++passes > 1) GTEST_SKIP() << "pass " << passes << " of this process: the program is not fresh any more";
  ScratchFolder dir;
  std::filesystem::copy(SourceDir() + "/assets", dir.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  ModalAnswerer none;
  int builds = -1;
  int loadedBefore = -1;
  EXPECT_TRUE(RunProgram([&] {
    loadedBefore = DictLoaded;
    Form1->CheckBox3.SetChecked(true);  // every build ends with its sound
    const int before = Form1->MediaPlayer1.PlayCount;
    for (int i = 0; i < 6; ++i) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1->Widget();
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      Pump(5);
    }
    builds = Form1->MediaPlayer1.PlayCount - before;
  }));
  EXPECT_EQ(loadedBefore, 0);
  EXPECT_EQ(builds, 6);
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
}

}  // namespace

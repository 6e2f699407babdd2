// The rule that keeps a command off the shared tables while a fill runs or
// while another command's loop dispatches window events: who holds the
// tables, and what a refused command tells the user.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "shared/busy.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

// Runs `check` from inside a command's loop, as a handler a key starts in the
// middle of a load: the loop calls ProcessMessages until the timer event has
// been dispatched (bounded; the test fails if it never is).
void InsideACommandsLoop(const std::function<void()>& check) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    check();
  });
  QElapsedTimer bound;
  bound.start();
  while (!ran && bound.elapsed() < 10000) Application.ProcessMessages();
  ASSERT_TRUE(ran) << "the loop never dispatched the timer";
}

struct Case {
  const char* name;
  Byte filling;
  bool insideLoop;
  TablesHeld held;
  const char* message;  // UTF-8; empty when the command goes ahead
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A fill dispatches events itself, so inside its loop the fill is the reason
// given; a finished fill (Filling 0) holds nothing.
const Case kCases[] = {
    {"Free", 0, false, TablesHeld::No, ""},
    {"FillRuns", 1, false, TablesHeld::ByFill, "fill"},
    {"OtherCommandsLoop", 0, true, TablesHeld::ByOtherCommand, "other"},
    {"FillInsideItsLoop", 1, true, TablesHeld::ByFill, "fill"},
};

class BusyRuleTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { Filling = 0; }
};

TEST_P(BusyRuleTest, HolderAndRefusal) {
  const Case& c = GetParam();
  Filling = c.filling;
  TablesHeld held = TablesHeld::No;
  bool anyHolder = false, refused = false;
  ModalAnswerer answer;
  if (*c.message) answer.Press("OK");
  auto check = [&] {
    held = TablesHeldNow();
    anyHolder = TablesHeldByAnother();
    refused = RefusedWhileTablesHeld("fill", "other");
  };
  if (c.insideLoop) InsideACommandsLoop(check);
  else check();
  EXPECT_EQ(held, c.held);
  EXPECT_EQ(anyHolder, c.held != TablesHeld::No);
  EXPECT_EQ(refused, c.held != TablesHeld::No);
  if (*c.message) {
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], c.message);
  } else {
    EXPECT_TRUE(answer.Texts.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(States, BusyRuleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

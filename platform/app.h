// The application object, message boxes and the standard error box.
#pragma once
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// Windows colour value: red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;
constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clBtnFace = RGBColor(240, 240, 240);

class TForm;

class TApplication {
 public:
  // The program's main window: closing it ends the program.
  TForm* MainForm = nullptr;
  // Runs pending window events, but only when a few milliseconds have passed
  // since the last dispatch: long loops call this per byte or per entry, and
  // it must cost next to nothing then. The window repaints only every 100 to
  // 250 ms from here (see app.cpp); input is handled at every dispatch.
  void ProcessMessages() {
    if (++calls_ < kCallsPerClockLook) return;
    calls_ = 0;
    Tick();
  }
  std::string Title;  // Windows-1251; caption of the standard error box
  // True while ProcessMessages is dispatching: a handler that runs now runs
  // inside another command's loop (a dictionary load, a generation, a fill).
  bool Dispatching() const { return depth_ > 0; }
  // Switched off only by benchmarks, to measure the price of dispatching.
  bool DispatchEnabled = true;
  // Set only by tests: called inside PauseWithoutEvents once what was drawn
  // and shown is on the screen, before the wait, to look at the screen there.
  std::function<void()> OnPause;
  // The longest time between two dispatches since ResetGapStats (ms).
  double LongestGapMs() const { return longestGap_.count() / 1e6; }
  // The processor time of this thread spent inside dispatches since
  // ResetGapStats (ms): the events handled there and the painting that
  // they bring on, what keeping the window responsive costs a long loop.
  double DispatchCpuMs() const { return dispatchCpu_.count() / 1e6; }
  void ResetGapStats();
  // Shows the standard error box for an exception that ended a handler.
  void ShowException(const std::exception& e);
  void ShowException(std::string_view message);

 private:
  static constexpr int kCallsPerClockLook = 32;
  void Tick();
  int calls_ = 0;
  int depth_ = 0;
  std::chrono::steady_clock::time_point last_{}, lastLook_{};
  std::chrono::nanoseconds longestGap_{0};
  std::chrono::nanoseconds dispatchCpu_{0};
};
extern TApplication Application;

// Runs a handler; an exception ends it and is shown in the standard error
// box, and the program goes on. No exception crosses an event boundary.
template <typename F>
void Guard(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Application.ShowException(e);
  } catch (...) {
    Application.ShowException("Unknown error");
  }
}

// Makes Qt's own dialogs (file, colour, print) speak the language of the
// system's locale, as the system's dialogs would; the program's own texts and
// message boxes keep theirs.
void LoadQtTranslations();

// The pause without events and the other services of the event loop are
// listed in platform/eventloop.h.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn : unsigned { mbOK = 1, mbCancel = 2 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A modal message box; returns the button pressed (closing it counts as
// Cancel when there is one, else OK). Enter presses OK, unless
// `defaultButton` is mbCancel: then Enter (and Esc) press Cancel and only
// a click on OK, or Tab to it and Space, says OK.
int MessageDlg(std::string_view text, TMsgDlgType type, unsigned buttons, unsigned defaultButton = mbOK);
// The same for a UTF-8 text: a message that names a host path which
// Windows-1251 cannot write.
int MessageDlgUtf8(std::string_view text, TMsgDlgType type, unsigned buttons);

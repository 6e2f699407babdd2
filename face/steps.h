// Steps that several of the main window's commands take, each written once:
// closing the settings panel, refusing a command without a finished
// crossword, going back to the pencil, the progress bar's per-mille and a
// sound whose failure waits for the end of the command.
#pragma once
#include <exception>
#include <string_view>

#include "face/vk1u1_4.h"
#include "platform/rtl.h"

// Hides the settings panel and shows the main button panel. The help page
// goes back to the main window's, except when the correction window opens
// over the panel: that window sets its own page when it becomes active,
// and a page set here first would only stand in its way until then.
enum class HelpAfterPanel { kMainWindowPage, kLeftToTheWindow };
void CloseSettingsPanel(HelpAfterPanel help = HelpAfterPanel::kMainWindowPage);

// Refuses, with "Кроссворд не готов", a command that needs a finished
// crossword: a build or refill that did not complete leaves the list
// without clues.
bool RefusedWithoutCrossword();

// The hint of the pencil/eraser button names the tool that a press would
// switch on.
void ShowEraserHint();
// The pencil again, with its hint: a new or loaded pattern starts with it.
void BackToPencil();

// The progress bar at `done` of `total`, in thousandths.
inline void ShowProgress(double done, double total) {
  Form1->ProgressBar1.SetPosition(static_cast<int>(RoundHalfEven(done / total * 1000.0)));
}

// A sound of a command whose failure must not leave the command half done:
// Play keeps its error, and Report raises it once the command's own work
// has run to its end.
class SoundAfterCommand {
 public:
  void Play(std::string_view name);
  void Report() const {
    if (error_) std::rethrow_exception(error_);
  }
 private:
  std::exception_ptr error_;
};

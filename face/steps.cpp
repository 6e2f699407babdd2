/*
 * Steps shared by several commands: closing the settings panel, refusing without a clue list, the
 * eraser's hint, and a sound whose error is kept.
 */
#include "face/steps.h"

#include "face/helpsound.h"
#include "shared/um.h"

void CloseSettingsPanel(HelpAfterPanel help) {
  Form1->Panel2.Hide();
  Form1->Panel1.Show();
  if (help == HelpAfterPanel::kMainWindowPage) HelpTopic = 0;
}

bool RefusedWithoutCrossword() {
  // An empty first clue cell means the list holds no finished crossword.
  if (!Form1->Grid1.Cells(1, 0).empty()) return false;
  MessageDlg(RU("Кроссворд не готов"), mtInformation, mbOK);
  return true;
}

void ShowEraserHint() {
  Form1->SpeedButton8.SetHint(EraserOn == 0 ? RU("Ластик включить (F4)") : RU("Карандаш включить (F4)"));
}

void BackToPencil() {
  EraserOn = 0;
  ShowEraserHint();
}

void SoundAfterCommand::Play(std::string_view name) {
  try {
    PlaySoundEffect(name);
  } catch (...) {
    error_ = std::current_exception();
  }
}

// The help pages in pic/ opened in the browser, and the sound effects in
// snd/ played through the main window's media player.
#include "face/helpsound.h"

#include "face/vk1u1_4.h"
#include "shared/um.h"

// Opens the page of the window or panel in use. The current folder stays at
// pic: every other file operation sets its own folder first.
void ShowHelp() {
  ChDir(Cat(StartDir, "/pic"));
  const char* page = "vk.htm";
  if (HelpTopic == 1) page = "vk1.htm";
  else if (HelpTopic == 2) page = "vk2.htm";
  ShellOpen(page);
}

// Plays snd/<name>.wav without waiting; a new sound cuts off the one that
// plays. A sound that cannot be opened raises the player's error, in words
// that name the file, and ends the command that asked for it.
void PlaySoundEffect(std::string_view name) {
  if (!Form1->CheckBox3.Checked()) return;
  TMediaPlayer& player = Form1->MediaPlayer1;
  player.FileName = Cat(StartDir, "/snd/", name, ".wav");
  try {
    player.Open();
  } catch (const EMCIDeviceError&) {
    throw EMCIDeviceError(Cat(RU("Не удаётся воспроизвести звук "), player.FileName,
                              RU(": файла нет, или это не звук WAV")));
  }
  player.Play();
  ChDir(StartDir);
}

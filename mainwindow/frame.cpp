// The main window's frame: its creation and closing, the layout rule that
// fits the square field and the word list to the window, the function keys
// and the settings panel.
#include <algorithm>

#include "construction/build.h"
#include "construction/generate.h"
#include "dictionary/dictfile.h"
#include "files/crosswordfile.h"
#include "face/helpsound.h"
#include "files/printing.h"
#include "files/settingsfile.h"
#include "face/drawing.h"
#include "mainwindow/mouseedit.h"
#include "mainwindow/reklama.h"
#include "face/selection.h"
#include "face/steps.h"
#include "mainwindow/solving.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"

void TForm1::FormCreate() {
  StartDir = GetCurrentDir();
  LoadSettings();
  Rewarded = 0;
  HelpTopic = 0;
  MouseMode = 1;
  ComboBox2.SetText(IntToStr(MaxFillTries));
  Edit1.SetText(IntToStr(MinCells));
  UpDown1.SetPosition(MinCells);
  Grid1.SetColWidth(0, 20);
  Grid1.SetColWidth(1, 113);
  FindLastCrosswordNumber();
  CrosswordFileName = Cat(IntToStr(FieldWidth), ".vk");
  // A sound that cannot be played takes nothing from the start: its error
  // is shown, and the steps after the load still run.
  try {
    LoadCrossword();
  } catch (const EMCIDeviceError& e) {
    Application.ShowException(e);
  }
  ReadPrinterResolution();
  Label3.SetCaption(IntToStrW(Score, 3));
  Label6.SetCaption("");
  LoadAdverts();
}

bool TForm1::FormClose() {
  if (Filling == 1) {
    Filling = 0;
    DrawCrossword();
  }
  // A build still generating its pattern stops before its fill.
  RequestStop();
  // Each write is tried and its failure shown on its own: settings that
  // cannot be written must not cost the dictionary its save, and a folder
  // that stays unwritable must not keep the user from ending the program.
  bool settingsSaved = true, dictSaved = true;
  // The dictionary's save puts its own caption and progress bar up; a close
  // the user then refuses gives the window back as it was.
  const std::string caption = Caption();
  const bool statusShown = Label1.Visible();
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    Application.ShowException(e);
    settingsSaved = false;
  }
  if (DictModified == 1) {
    try {
      SaveDictionary();
    } catch (const std::exception& e) {
      Form1->ProgressBar1.Hide();
      Form1->Label1.Show();
      Application.ShowException(e);
      dictSaved = false;
    }
  }
  if (settingsSaved && dictSaved) return true;
  const char* what = !settingsSaved && !dictSaved ? "Настройки и словарь не сохранены."
                     : !settingsSaved             ? "Настройки не сохранены."
                                                  : "Словарь не сохранён.";
  if (MessageDlg(Cat(Utf8ToCp1251(what), RU(" Закрыть программу?")), mtConfirmation, mbOK | mbCancel) == mrOk) return true;
  SetCaption(caption);
  ProgressBar1.Hide();
  if (statusShown) Label1.Show();
  return false;
}

void TForm1::FormResize() {
  const int w = ClientWidth(), h = ClientHeight();
  const int m = std::min(h - 113, w - 177);
  CellSize = 16;
  int n = CellAt(m);
  if (n % 2 == 0) n -= 1;
  if (n < 19) return;
  // The cell planes and the slot analysis allow at most 61 cells a side; a
  // larger window keeps a field of 61 and gives the rest to the word list.
  n = std::min(n, 61);
  Paint.SetHeight(CellPixel(n));
  Paint.SetWidth(Paint.Height());
  const int x = Paint.Left() + Paint.Width();
  Bevel1.SetWidth(Paint.Height() + 4);
  Bevel1.SetHeight(Paint.Height() + 4);
  Grid1.SetLeft(x + 8);
  Bevel4.SetLeft(x + 6);
  Grid1.SetWidth(w - x - 16);
  Grid1.SetHeight(Paint.Height());
  Grid1.SetColWidth(1, Grid1.Width() - 40);
  Bevel4.SetWidth(Grid1.Width() + 4);
  Bevel4.SetHeight(Bevel1.Height());
  Panel3.SetTop(h - 66);
  Panel1.SetTop(h - 66);
  Panel2.SetTop(h - 66);
  Image1.SetTop(h - 66);
  Label8.SetTop(h - 20);
  Bevel5.SetTop(h - 98);
  ProgressBar1.SetTop(h - 92);
  Label1.SetTop(h - 94);
  Bevel5.SetWidth(w - 12);
  ProgressBar1.SetWidth(w - 32);
  Panel1.SetLeft(w - 170);
  Panel2.SetLeft(w - 354);
  Image1.SetLeft(Panel3.Width() + 14);
  const int d = (Paint.Width() - Image2.Width()) / 2;
  Image2.SetLeft(Paint.Left() + d);
  Image2.SetTop(Paint.Top() + d);
  Label2.SetTop(Bevel5.Top() + 2);
  ShowSelectedClue(Grid1.Row());
}

void TForm1::FormKeyDown(std::uint16_t& key) {
  if (Edit1.Focused()) return;
  if (key == VK_DELETE) {
    WrongMarksShown = 0;
    TypedCount = 0;
    WordInput[Grid1.Row() + 1].clear();
    TypedWord.clear();
    RefreshAnswers();
    return;
  }
  switch (key) {
    case VK_F1: ShowHelp(); break;
    case VK_F2: SaveCrossword(); break;
    case VK_F3: OpenCrosswordDialog(); break;
    case VK_F4: ToggleEraser(); break;
    case VK_F5: BuildNewCrossword(); break;
    case VK_F6: RequestStop(); break;
    case VK_F7: RefillCrossword(); break;
    case VK_F8: ClearField(); break;
    case VK_F9: ToggleSolutionView(); break;
    case VK_F10: MakeLatticeTemplate(); break;
    case VK_F12: RevealAllWords(); break;
    default: break;  // F11 and every other key: nothing here
  }
}

void TForm1::SpeedButton13Click() {
  Panel1.Hide();
  Panel2.Show();
  HelpTopic = 1;
}

void TForm1::SpeedButton12Click() {
  CloseSettingsPanel();
  Kaleidoscope = CheckBox2.Checked() ? 1 : 0;
}

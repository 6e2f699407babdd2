// The colour palette window and the main window's button that shows it.
#include "mainwindow/colors.h"

#include "face/vk1u1_4.h"
#include "shared/um.h"

TForm2* Form2 = nullptr;

// Builds the window as designed: a fixed 264 by 218 client area at 248, 141
// above the other windows, a raised frame around eight rows of a 17 by 17
// swatch and its name.
TForm2::TForm2() {
  SetCaption(RU("Цветовая палитра"));
  SetClientSize(264, 218);
  SetFixedSize(true);
  SetStaysOnTop();
  SetLeft(248);
  SetTop(141);
  Bevel1.SetBounds(8, 8, 249, 201);
  TPanel* swatches[8] = {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5, &Panel6, &Panel7, &Panel8};
  TLabel* labels[8] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
  const char* names[8] = {"Поле (фон) главной формы",     "Ячейка слова",
                          "Подобранное слово",            "Подбираемое слово",
                          "Неверно или не полностью введенное", "Внутреннее поле в GIF (HTML)",
                          "Окантовка в GIF (HTML)",       "Поле (фон) при прямой печати"};
  TFontSpec font;
  font.Name = "Arial";
  font.Height = 11;
  font.Color = clNavy;
  for (int r = 0; r < 8; ++r) {
    swatches[r]->SetBounds(16, 16 + 24 * r, 17, 17);
    labels[r]->SetFont(font);
    labels[r]->SetBounds(48, 16 + 24 * r, 10, 13);
    labels[r]->SetCaption(Utf8ToCp1251(names[r]));
  }
  Panel1.OnClick = [this] { Panel1Click(); };
  Panel2.OnClick = [this] { Panel2Click(); };
  Panel3.OnClick = [this] { Panel3Click(); };
  Panel4.OnClick = [this] { Panel4Click(); };
  Panel5.OnClick = [this] { Panel5Click(); };
  Panel6.OnClick = [this] { Panel6Click(); };
  Panel7.OnClick = [this] { Panel7Click(); };
  Panel8.OnClick = [this] { Panel8Click(); };
}

// Runs after the main window's creation, so the settings file has been read.
void TForm2::FormCreate() {
  Panel1.SetColor(FieldColor);
  Panel2.SetColor(WordCellColor);
  Panel3.SetColor(FoundWordColor);
  Panel4.SetColor(FittingWordColor);
  Panel5.SetColor(WrongEntryColor);
  Panel6.SetColor(GifInnerColor);
  Panel7.SetColor(GifBorderColor);
  Panel8.SetColor(PrintFieldColor);
}

// The dialog opens on the current colour; a confirmed colour goes to the
// swatch and the setting, a cancel changes nothing. Nothing is redrawn.
void TForm2::EditColour(TPanel& swatch, TColor& setting) {
  ColorDialog.Color = setting;
  if (!ColorDialog.Execute()) return;
  swatch.SetColor(ColorDialog.Color);
  setting = ColorDialog.Color;
}

void TForm2::Panel1Click() { EditColour(Panel1, FieldColor); }
void TForm2::Panel2Click() { EditColour(Panel2, WordCellColor); }
void TForm2::Panel3Click() { EditColour(Panel3, FoundWordColor); }
void TForm2::Panel4Click() { EditColour(Panel4, FittingWordColor); }
void TForm2::Panel5Click() { EditColour(Panel5, WrongEntryColor); }
void TForm2::Panel6Click() { EditColour(Panel6, GifInnerColor); }
void TForm2::Panel7Click() { EditColour(Panel7, GifBorderColor); }
void TForm2::Panel8Click() { EditColour(Panel8, PrintFieldColor); }

// "Цвета" in the settings panel. The swatches are not read again: they show
// the colours as last set.
void TForm1::SpeedButton9Click() { Form2->Show(); }

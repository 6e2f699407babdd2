#include "dictionary/diccorr.h"

#include <cstdio>

#include "shared/charcode.h"
#include "dictionary/dictfile.h"
#include "dictionary/inuse.h"
#include "face/helpsound.h"
#include "shared/busy.h"
#include "shared/entry.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"

TForm5* Form5 = nullptr;
std::int16_t DictCurrentIndex = 0;
Str128 DictCurrentEntry;

namespace {

// The windows' own font, MS Sans Serif, at a given height.
TFontSpec SansFont(int height, TColor color, bool bold = false) {
  return FontOf("MS Sans Serif", height, color, bold);
}

constexpr TColor kDark = RGBColor(64, 64, 64);

// A magnifying glass with its handle, the picture of the two searches.
void Magnifier(TCanvas& c) {
  DrawBox(c, 1, 1, 10, 10, kDark, clWhite);
  DrawLine(c, 9, 9, 15, 15, kDark);
  DrawLine(c, 10, 9, 15, 14, kDark);
}

// Whether an entry's answer is the folded text `wanted`: compared letter by
// letter as the store spells answers, so an entry of a dictionary made
// elsewhere, with capitals or ё, is found as well.
bool AnswerIs(std::string_view answer, std::string_view wanted) {
  if (answer.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < answer.size(); ++i)
    if (AnswerLetter(answer[i]) != wanted[i]) return false;
  return true;
}

// Finds the first entry from `first` on whose answer is the text of Edit1.
// The text is searched for as the store spells answers, and the field shows
// that spelling: "Кот", as the user typed it before adding, finds the "кот"
// that the store kept. A character the code page cannot hold stays in the
// field as typed (no entry holds it).
void FindFrom(int first) {
  std::string wanted = Form5->Edit1.Text();
  FoldAnswer(wanted);
  if (wanted != Form5->Edit1.Text() && Form5->Edit1.FirstCharOutsideCodePage() == 0) Form5->Edit1.SetText(wanted);
  for (int k = first; k <= DictCount; ++k) {
    if (AnswerIs(AnswerOf(DictEntries[k].view()), wanted)) {
      Form5->Edit2.SetText(ClueOf(DictEntries[k].view()));
      DictCurrentIndex = static_cast<std::int16_t>(k);
      DictCurrentEntry = DictEntries[k];
      return;
    }
  }
  Form5->Edit2.SetText("");
}

// Refuses a character of the fields that the file code cannot hold: saved,
// it would read back as a copy of the character before it. The message
// names it; nothing is stored and the fields keep their text. Otherwise ё
// and Ё in the fields become е and Е, as the dictionaries write them, and
// the fields show the texts that will be stored.
bool FieldsOutsideFileCode() {
  std::string texts[2];
  TEdit* fields[2] = {&Form5->Edit1, &Form5->Edit2};
  for (int f = 0; f < 2; ++f) {
    char32_t bad = fields[f]->FirstCharOutsideCodePage();
    texts[f] = fields[f]->Text();
    FoldYo(texts[f]);
    for (std::size_t i = 0; bad == 0 && i < texts[f].size(); ++i)
      if (EncodeChar(texts[f][i]) == kOutsideCode) bad = Cp1251ToUnicode(static_cast<unsigned char>(texts[f][i]));
    if (bad == 0) continue;
    // A visible character of the code page is shown as itself; others by
    // their Unicode number, which the message's code page can always hold.
    std::string name;
    const unsigned char b = UnicodeToCp1251(bad);
    if (b >= 0x20 && b != 0x7F && b != 0xA0 && b != 0xAD) {
      name = Cat(RU("«"), std::string(1, static_cast<char>(b)), RU("»"));
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
      name = code;
    }
    MessageDlg(Cat(RU("Знак "), name,
                   RU(" нельзя записать в словарь: в нём бывают только русские буквы (ё пишется как е), "
                      "цифры, пробел и знаки . , - ! ? ( )")),
               mtWarning, mbOK);
    return true;
  }
  // The answer is typed letter by letter in the main window, which gives
  // small Russian letters only: capitals are stored small, and any other
  // character would leave the word unsolvable.
  FoldAnswer(texts[0]);
  for (const char ch : texts[0]) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0xE0) continue;  // а..я
    const std::string what = ch == ' ' ? RU("Пробел") : Cat(RU("Знак «"), std::string(1, ch), RU("»"));
    MessageDlg(Cat(what, RU(" нельзя вписать в ответ: ответ набирают только русскими буквами, "
                            "без пробелов, цифр и знаков")),
               mtWarning, mbOK);
    return true;
  }
  for (int f = 0; f < 2; ++f)
    if (fields[f]->Text() != texts[f]) fields[f]->SetText(texts[f]);
  return false;
}

// The entry the two fields make: answer, one blank, clue, cut to 128.
Str128 EntryOfFields() { return Cat(Form5->Edit1.Text(), " ", Form5->Edit2.Text()); }

void ShowCounts() {
  Form5->Label1.SetCaption(Cat(IntToStr(DictCount), RU(" слов")));
  ShowDictionaryLine();
}

// Correcting and deleting act on the current entry, the one whose text
// the window found: at its place when that still holds it, else (the store
// was reordered or replaced since) at the first place that does, which
// becomes DictCurrentIndex. Without one (none found yet, the last entry
// deleted), or when the store no longer holds it, they touch nothing.
bool NoCurrentEntry() {
  if (DictCurrentEntry.empty() || DictCurrentIndex < 1) {
    MessageDlg(RU("Нет текущего слова: сначала найдите его (F5, F6) или добавьте (F2)"), mtInformation, mbOK);
    return true;
  }
  if (DictCurrentIndex <= DictCount && DictEntries[DictCurrentIndex] == DictCurrentEntry) return false;
  for (int k = 1; k <= DictCount; ++k)
    if (DictEntries[k] == DictCurrentEntry) {
      DictCurrentIndex = static_cast<std::int16_t>(k);
      return false;
    }
  MessageDlg(Cat(RU("Слово "), AnswerOf(DictCurrentEntry.view()), RU(" не найдено: найдите его снова (F5)")),
             mtInformation, mbOK);
  return true;
}

}  // namespace

bool DictionaryChangeRefused() {
  return RefusedWhileTablesHeld(
      RU("Идёт заполнение кроссворда: словарь нельзя изменить, пока оно не кончится (F6 — стоп)."),
      RU("Программа занята: словарь нельзя изменить, пока не кончится текущая команда."));
}

TForm5::TForm5() {
  SetCaption(RU("Корректировка словаря"));
  SetClientSize(480, 136);
  SetFixedSize(true);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetColor(clBtnFace);
  SetFont(SansFont(11, clBlack));
  KeyPreview = true;  // the function keys work whichever field has the focus
  Bevel1.SetBounds(8, 8, 465, 73);
  for (TEdit* e : {&Edit1, &Edit2}) {
    e->SetColor(clSilver);
    e->SetFont(SansFont(11, clNavy));
  }
  Edit1.SetBounds(16, 16, 113, 21);
  Edit2.SetBounds(16, 48, 449, 21);
  Label1.SetFont(SansFont(13, clMaroon, true));
  Label1.SetBounds(304, 20, 80, 16);
  Label1.SetCaption("");
  Panel1.SetBounds(8, 88, 465, 41);
  SpeedButton1.SetBounds(8, 8, 25, 25);
  SpeedButton2.SetBounds(208, 8, 25, 25);
  SpeedButton3.SetBounds(232, 8, 25, 25);
  SpeedButton4.SetBounds(368, 8, 25, 25);
  SpeedButton5.SetBounds(400, 8, 25, 25);
  SpeedButton6.SetBounds(432, 8, 25, 25);
  SpeedButton1.SetCaption("?");
  SpeedButton1.SetFont(SansFont(16, clMaroon, true));
  SpeedButton1.SetHint(RU("Помощь (F1)"));
  SpeedButton2.SetHint(RU("Искать с начала (F5)"));
  SpeedButton3.SetHint(RU("Искать дальше (F6)"));
  SpeedButton4.SetHint(RU("Добавить (F2)"));
  SpeedButton5.SetHint(RU("Исправить (F4)"));
  SpeedButton6.SetHint(RU("Удалить (F8)"));

  SpeedButton2.SetGlyph([](TCanvas& c) { Magnifier(c); }, 16, 16);
  SpeedButton3.SetGlyph([](TCanvas& c) {  // search on: glass and arrow
    Magnifier(c);
    DrawLine(c, 11, 3, 15, 3, clGreen);
    DrawLine(c, 13, 1, 15, 3, clGreen);
    DrawLine(c, 13, 5, 15, 3, clGreen);
  }, 16, 16);
  SpeedButton4.SetGlyph([](TCanvas& c) {  // add: a plus
    DrawBox(c, 2, 6, 14, 10, clGreen, clGreen);
    DrawBox(c, 6, 2, 10, 14, clGreen, clGreen);
  }, 16, 16);
  SpeedButton5.SetGlyph([](TCanvas& c) {  // correct: a pencil
    for (int i = 0; i < 3; ++i) DrawLine(c, 3 + i, 13, 13 + i, 3, i == 1 ? clNavy : kDark);
    DrawLine(c, 2, 14, 4, 14, kDark);
  }, 16, 16);
  SpeedButton6.SetGlyph([](TCanvas& c) {  // delete: a cross
    for (int i = 0; i < 2; ++i) {
      DrawLine(c, 3 + i, 3, 13 + i, 13, clRed);
      DrawLine(c, 12 + i, 3, 2 + i, 13, clRed);
    }
  }, 16, 16);

  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  SpeedButton5.OnClick = [this] { SpeedButton5Click(); };
  SpeedButton6.OnClick = [this] { SpeedButton6Click(); };
}

void TForm5::FormActivate() {
  HelpTopic = 2;
  Label1.SetCaption(Cat(IntToStr(DictCount), RU(" слов")));
}

// The window sees its keys before the focused field, which gets them too.
void TForm5::FormKeyDown(std::uint16_t& key) {
  if (key == VK_F1) ShowHelp();
  else if (key == VK_F2) AddDictionaryEntry();
  else if (key == VK_F4) ReplaceDictionaryEntry();
  else if (key == VK_F5) FindDictionaryEntryFromStart();
  else if (key == VK_F6) FindDictionaryEntryNext();
  else if (key == VK_F8) DeleteDictionaryEntry();
}

void TForm5::SpeedButton1Click() { ShowHelp(); }
void TForm5::SpeedButton2Click() { FindDictionaryEntryFromStart(); }
void TForm5::SpeedButton3Click() { FindDictionaryEntryNext(); }
void TForm5::SpeedButton4Click() { AddDictionaryEntry(); }
void TForm5::SpeedButton5Click() { ReplaceDictionaryEntry(); }
void TForm5::SpeedButton6Click() { DeleteDictionaryEntry(); }

void FindDictionaryEntryFromStart() { FindFrom(1); }

void FindDictionaryEntryNext() { FindFrom(DictCurrentIndex < 0 ? 1 : DictCurrentIndex + 1); }

// Adds the fields as a new last entry, whatever they hold, as long as the
// file code can hold it.
void AddDictionaryEntry() {
  if (DictionaryChangeRefused()) return;
  if (DictCount >= kDictCapacity) {
    MessageDlg(Cat(RU("Словарь полон: в нём уже "), IntToStr(kDictCapacity), RU(" слов, больше добавить нельзя")),
               mtInformation, mbOK);
    return;
  }
  if (FieldsOutsideFileCode()) return;
  DictModified = 1;
  DictEntries[DictCount + 1] = EntryOfFields();
  DictCurrentIndex = static_cast<std::int16_t>(DictCount + 1);
  DictCurrentEntry = DictEntries[DictCount + 1];
  ++DictCount;
  IndexDictionaryByLength();
  ShowCounts();
}

// Overwrites the current entry with the fields.
void ReplaceDictionaryEntry() {
  if (DictionaryChangeRefused() || NoCurrentEntry() || FieldsOutsideFileCode()) return;
  DictModified = 1;
  DictEntries[DictCurrentIndex] = EntryOfFields();
  DictCurrentEntry = DictEntries[DictCurrentIndex];
  IndexDictionaryByLength();
}

// Removes the current entry; the ones after it move up in their order, so
// the entry that followed becomes the current one. The place freed at the
// end keeps its old text.
void DeleteDictionaryEntry() {
  if (DictionaryChangeRefused() || NoCurrentEntry()) return;
  DictModified = 1;
  for (int k = DictCurrentIndex + 1; k <= DictCount; ++k) DictEntries[k - 1] = DictEntries[k];
  --DictCount;
  DictCurrentEntry = DictCurrentIndex <= DictCount ? DictEntries[DictCurrentIndex] : Str128();
  IndexDictionaryByLength();
  Form5->Edit2.SetText("");
  ShowCounts();
}

void ShowDictionaryCorrection() {
  ShowDictionaryInCorrectionCaption();
  if (DictLoaded == 0) LoadDictionary();
  Form5->ShowModeless();
  CloseSettingsPanel(HelpAfterPanel::kLeftToTheWindow);
}

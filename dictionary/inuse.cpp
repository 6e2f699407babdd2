/*
 * Names the dictionary in use from DictFileName, for the main window's line and the correction
 * window's caption.
 */
#include "dictionary/inuse.h"

#include "dictionary/diccorr.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"

Str255 DictionaryTitle() {
  Str255 title = Cat(RU("Словарь "), DictFileName);
  title.truncate(40);
  return title;
}

void ShowDictionaryLine() { Form1->Label6.SetCaption(Cat(DictionaryTitle(), " ", IntToStr(DictCount), RU(" сл"))); }

void ShowDictionaryInCorrectionCaption() {
  // Only when the correction window exists.
  if (Form5) Form5->SetCaption(Cat(RU("Корректировка словаря "), DictFileName));
}

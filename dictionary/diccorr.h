// The dictionary correction window: find an entry by its answer, correct
// it, add a new entry, delete the current one. Changes go to the store in
// memory and mark it modified; they reach the file when it is saved.
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "shared/um.h"

class TForm5 : public TForm {
 public:
  TForm5();

  TBevel Bevel1{this};
  TEdit Edit1{this};   // the answer
  TEdit Edit2{this};   // the clue
  TLabel Label1{this}; // the entry count
  TPanel Panel1{this};
  TSpeedButton SpeedButton1{&Panel1}, SpeedButton2{&Panel1}, SpeedButton3{&Panel1},
      SpeedButton4{&Panel1}, SpeedButton5{&Panel1}, SpeedButton6{&Panel1};

  void FormActivate() override;
  void FormKeyDown(std::uint16_t& key) override;
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
};

extern TForm5* Form5;

// The number (from 1) of the window's current entry; 0 until the first
// search or addition finds one. Nothing resets it.
extern std::int16_t DictCurrentIndex;
// The current entry's text as the window last found, added, corrected or
// moved onto it; empty when there is none. A build or refill moves the
// entries it used to the end of the store, and another dictionary replaces
// the store: DictCurrentIndex then names some other entry, so correcting
// and deleting look for this text again.
extern Str128 DictCurrentEntry;

void FindDictionaryEntryFromStart();
void FindDictionaryEntryNext();
void AddDictionaryEntry();
void ReplaceDictionaryEntry();
void DeleteDictionaryEntry();

// True, after telling the user why, while the store must not change: a fill
// works on it, or a command's loop (a load, a generation, a fill) is under
// way and this command runs inside its processing of window events.
bool DictionaryChangeRefused();

// The correction window for the dictionary in use, loading it first.
void ShowDictionaryCorrection();

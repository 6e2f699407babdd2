// Choosing another dictionary file and creating a new one. Both write a
// modified dictionary back to its own file first, so that no change is lost
// by the switch.
#include "dictionary/choose.h"

#include "dictionary/diccorr.h"  // DictionaryChangeRefused
#include "dictionary/dictfile.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/datafolder.h"

namespace {

// DictFileName names a file of the data folder, and every load and save
// looks for it there. A path elsewhere would name some other file of the
// same name in the data folder, or none, so such a choice is refused; so is
// a file of one of its sub-folders.
bool RefusedUnlessDirectlyInDataFolder(std::string_view path) {
  if (InDataFolder(path, false)) return false;
  MessageDlg(Cat(RU("Словари хранятся только в папке "), DataDir(), RU(": выберите файл в ней")), mtInformation,
             mbOK);
  return true;
}

}  // namespace

// "Выбор": chooses a dictionary of the data folder and loads it.
void ChooseDictionary() {
  if (DictionaryChangeRefused()) return;
  if (DictModified == 1) SaveDictionary();
  Form1->OpenDialog1.Title = RU("Выбор и загрузка словаря");
  Form1->OpenDialog1.InitialDir = DataDir();
  Form1->OpenDialog1.Filter = "*.dct|*.dct";
  Form1->OpenDialog1.FileName = DictFileName.str();
  if (!Form1->OpenDialog1.Execute()) return;
  WordBuf = Form1->OpenDialog1.FileName;
  if (RefusedUnlessDirectlyInDataFolder(WordBuf) || RefusedTooLongName(WordBuf, NamedFile::kDictionary)) return;
  // A load that fails keeps the dictionary in use; so it keeps its name,
  // or a later save would write it under the name of the file that failed.
  const Str32 previous = DictFileName;
  DictFileName = NameFromDialogPath(WordBuf);
  try {
    LoadDictionary();
  } catch (...) {
    DictFileName = previous;
    throw;
  }
  CloseSettingsPanel();
}

// "Создать новый": writes the first 10 entries of the store to a new file
// of the data folder and loads it as the dictionary in use.
void CreateDictionary() {
  if (DictionaryChangeRefused()) return;
  if (DictModified == 1) SaveDictionary();
  ChDir(DataDir());
  Form1->SetCaption("");
  std::string proposed = DictFileName.str();
  Str32 name;
  for (;;) {
    Form1->SaveDialog1.Title = RU("Создание нового словаря");
    Form1->SaveDialog1.InitialDir = DataDir();
    Form1->SaveDialog1.Filter = "*.dct|*.dct";
    Form1->SaveDialog1.FileName = proposed;
    if (!Form1->SaveDialog1.Execute()) return;
    WordBuf = Form1->SaveDialog1.FileName;
    if (RefusedUnlessDirectlyInDataFolder(WordBuf)) return;
    // A name too long to keep comes back in the dialog, to be shortened.
    if (RefusedTooLongName(WordBuf, NamedFile::kDictionary)) {
      proposed = NameInDataFolder(WordBuf);
      continue;
    }
    name = NameFromDialogPath(WordBuf);
    if (name.view().find(".dct") == std::string_view::npos) name = Cat(name, ".dct");
    if (!FileOpensForReading(Cat(DataDir(), "/", name))) break;
    // The dialog proposes the name of the dictionary in use, so two Enters
    // would replace it with ten of its entries: the question says so, and
    // only OK itself, not Enter, goes on.
    if (name == DictFileName) {
      if (MessageDlg(Cat(RU("Файл "), name, RU(" — словарь, с которым вы работаете. Переписать его новым словарём из 10 слов?")),
                     mtConfirmation, mbOK | mbCancel, mbCancel) == mrOk)
        break;
    } else if (MessageDlg(Cat(RU("Файл "), name, RU(" уже есть. Переписать?")), mtConfirmation, mbOK | mbCancel) ==
               mrOk) {
      break;
    }
    proposed = name.str();
  }
  // A save that fails leaves the dictionary in use as it was, under its
  // own name and count.
  const Str32 previousName = DictFileName;
  const Word previousCount = DictCount;
  const std::uint32_t previousLeftOut = DictEntriesLeftOut, previousCut = DictEntriesCut;
  const Byte previousDamaged = DictFileDamaged;
  DictFileName = name;
  DictCount = 10;
  // The new file holds the ten entries and no more.
  DictEntriesLeftOut = 0;
  DictEntriesCut = 0;
  DictFileDamaged = 0;
  try {
    SaveDictionary();
  } catch (...) {
    DictFileName = previousName;
    DictCount = previousCount;
    DictEntriesLeftOut = previousLeftOut;
    DictEntriesCut = previousCut;
    DictFileDamaged = previousDamaged;
    throw;
  }
  LoadDictionary();
}

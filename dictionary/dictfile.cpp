#include "dictionary/dictfile.h"

#include <cstring>

#include "shared/charcode.h"
#include "dictionary/inuse.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/datafolder.h"
#include "shared/entry.h"

namespace {

// A load reads into this second store and copies it over DictEntries only
// when the whole file has been read, so a load that fails part-way leaves
// the dictionary in use as it was and a later save cannot write a mixture.
Str128 Staging[kDictCapacity + 1];
bool Loading = false;

struct LoadingFlag {
  LoadingFlag() { Loading = true; }
  ~LoadingFlag() { Loading = false; }
};

// The progress bar stands over the status line while the file is read or
// written; a load or a save that fails takes it away again, or the empty
// bar would stay over the line for good.
struct ProgressShown {
  ProgressShown() { Form1->ProgressBar1.Show(); }
  ~ProgressShown() { Done(); }
  void Done() { Form1->ProgressBar1.Hide(); }
};

}  // namespace

bool DictionaryLoading() { return Loading; }

namespace {

// What a read of the dictionary file found beside its entries.
struct FileRead {
  int entries = 0;            // read into Staging
  std::uint32_t leftOut = 0;  // entries of the file past the store's capacity
  std::uint32_t cut = 0;      // entries longer than a store entry holds
  bool ended = false;         // the end mark was reached
};

// Reads the file DictFileName of the current folder into Staging,
// dispatching window events and moving the progress bar per byte.
FileRead ReadDictionaryFile() {
  RecordFile f;
  f.Assign(DictFileName);
  f.Reset(1);
  const long long size = f.FileSize();
  f.Close();
  f.Reset(4096);

  FileRead read;
  WordBuf.clear();
  long long bytes = 0;
  std::size_t length = 0;  // characters of the entry being read, kept or not
  CodeReader codes;
  static unsigned char block[4096];
  while (!read.ended) {
    int n = f.ReadRecordBytes(block);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      Application.ProcessMessages();
      ++bytes;
      ShowProgress(static_cast<double>(bytes), static_cast<double>(size));
      const unsigned char b = block[i];
      if (b == kEndCode) {
        if (WordBuf.empty()) { read.ended = true; break; }
        if (read.entries == kDictCapacity) {
          // The store is full; the rest of the file is only counted, so
          // that a save can tell how much of the file it would drop.
          ++read.leftOut;
          WordBuf.clear();
          continue;
        }
        if (length > Str128::capacity()) ++read.cut;
        Staging[read.entries + 1] = WordBuf;
        ++read.entries;
        WordBuf.clear();
        length = 0;
      } else if (read.entries == kDictCapacity) {
        WordBuf.push_back('x');  // only whether the entry is empty counts now
      } else {
        const int c = codes.Read(static_cast<std::uint8_t>(b & 0x7F));
        if (c >= 0) {
          WordBuf.push_back(static_cast<char>(c));
          ++length;
        }
      }
    }
  }
  f.Close();
  return read;
}

// Tells what the store could not take of its file as it is, and a small
// dictionary.
void ReportTheLoad() {
  const std::string count = IntToStr(DictCount);
  if (DictEntriesLeftOut > 0) {
    MessageDlg(Cat(RU("В файле словаря больше "), IntToStr(kDictCapacity), RU(" слов: загружены первые "),
                   IntToStr(kDictCapacity)),
               mtInformation, mbOK);
  }
  if (DictEntriesCut > 0) {
    MessageDlg(Cat(RU("В файле словаря "), IntToStr(DictEntriesCut), RU(" слов длиннее "),
                   IntToStr(Str128::capacity()), RU(" знаков: они загружены обрезанными")),
               mtInformation, mbOK);
  }
  if (DictFileDamaged == 1) {
    MessageDlg(Cat(RU("Файл словаря "), DictFileName, RU(" повреждён: он обрывается, не дойдя до своего конца. "
                                                        "Из него прочитано "),
                   count, RU(" слов")),
               mtWarning, mbOK);
  }
  if (DictCount < 5000) MessageDlg(Cat(RU("В словаре всего "), count, RU(" слов")), mtInformation, mbOK);
}

}  // namespace

void LoadDictionary() {
  if (Loading) throw EProgramError(RU("Словарь ещё загружается, подождите"));
  if (Filling == 1)
    throw EProgramError(RU("Идёт заполнение кроссворда: словарь нельзя заменить, пока оно не кончится (F6 — стоп)"));
  if (DictFileName.empty())
    throw EProgramError(RU("Словарь не выбран: выберите его в настройках кнопкой «Выбор»"));
  LoadingFlag flag;
  ProgressShown progress;
  DictModified = 0;
  ChDir(DataDir());
  const FileRead read = ReadDictionaryFile();

  for (int i = 1; i <= read.entries; ++i) DictEntries[i] = Staging[i];
  DictLoaded = 1;
  progress.Done();
  DictCount = static_cast<Word>(read.entries);
  DictEntriesLeftOut = read.leftOut;
  DictEntriesCut = read.cut;
  // The file's last entry is followed by an empty one; a file that stops
  // before it was cut off (a copy or a save that did not finish), and what
  // followed the entries read is lost.
  DictFileDamaged = read.ended ? 0 : 1;
  IndexDictionaryByLength();
  ShowDictionaryInCorrectionCaption();
  ReportTheLoad();
  ShowDictionaryLine();
}

void IndexDictionaryByLength() {
  if (++DictListsVersion == 0) DictListsVersion = 1;
  // A counting sort by answer length: a pass to count each length, a pass
  // to lay the indices out, both in store order, so each list keeps it.
  static std::uint8_t length[kDictCapacity + 1];
  Word count[kMaxAnswerLength + 2] = {};
  for (int i = 1; i <= DictCount; ++i) {
    length[i] = static_cast<std::uint8_t>(AnswerOf(DictEntries[i].view()).size());
    if (length[i] > 0) ++count[length[i]];
  }
  Word next[kMaxAnswerLength + 2];
  DictLengthFirst[0] = DictLengthFirst[1] = 0;
  DictAnswerFirst[0] = DictAnswerFirst[1] = 0;
  for (int len = 1; len <= kMaxAnswerLength; ++len) {
    next[len] = DictLengthFirst[len];
    DictLengthFirst[len + 1] = static_cast<Word>(DictLengthFirst[len] + count[len]);
    DictAnswerFirst[len + 1] = DictAnswerFirst[len] + static_cast<std::uint32_t>(count[len]) * len;
  }
  for (int i = 1; i <= DictCount; ++i) {
    const int len = length[i];
    if (len == 0) continue;
    const Word n = next[len]++;
    DictByLength[n] = static_cast<Word>(i);
    std::memcpy(DictAnswers + DictAnswerFirst[len] + static_cast<std::size_t>(n - DictLengthFirst[len]) * len,
                DictEntries[i].data(), static_cast<std::size_t>(len));
  }
}

namespace {

// What the file DictFileName holds that the store does not, each said in
// a sentence; empty when the store holds the whole file.
std::string WhatASaveWouldLose() {
  std::string lost;
  if (DictEntriesLeftOut > 0) {
    lost = Cat(RU("В файле словаря "), DictFileName, " ", IntToStr(DictCount + DictEntriesLeftOut),
               RU(" слов, а в памяти помещаются только "), IntToStr(kDictCapacity),
               RU(". Если сохранить словарь, файл потеряет "), IntToStr(DictEntriesLeftOut), RU(" слов."));
  }
  if (DictEntriesCut > 0) {
    lost = Cat(lost, lost.empty() ? "" : " ", RU("В файле словаря "), DictFileName, " ", IntToStr(DictEntriesCut),
               RU(" слов длиннее "), IntToStr(Str128::capacity()),
               RU(" знаков. Если сохранить словарь, они останутся в файле обрезанными."));
  }
  if (DictFileDamaged == 1) {
    lost = Cat(lost, lost.empty() ? "" : " ", RU("Файл словаря "), DictFileName,
               RU(" повреждён, и из него прочитано "), IntToStr(DictCount),
               RU(" слов. Если сохранить словарь, в файле останутся только они."));
  }
  return lost;
}

}  // namespace

bool SaveDictionary() {
  // The store holds less than its file: written back, the file would lose
  // the rest, which only the user may decide. Enter and Esc keep the file.
  const std::string lost = WhatASaveWouldLose();
  if (!lost.empty() && MessageDlg(Cat(lost, RU(" Сохранить?")), mtConfirmation, mbOK | mbCancel, mbCancel) != mrOk)
    return false;
  Form1->SetCaption(RU("Выгрузка словаря.."));
  Form1->Label1.Hide();
  ProgressShown progress;
  ChDir(DataDir());
  DataFile.Assign(DictFileName);
  // The new contents go beside the file and replace it only once they are
  // all written and closed: a failing save leaves the old file whole.
  DataFile.Rewrite(1, true);
  try {
    for (int i = 1; i <= DictCount; ++i) {
      ShowProgress(i, DictCount);
      WordBuf = DictEntries[i];
      WriteCodedWord();
    }
    const std::uint8_t end = kEndCode;
    DataFile.BlockWrite(&end, 1);
    DataFile.Close();
  } catch (...) {
    DataFile.Abandon();
    throw;
  }
  progress.Done();
  // The file now holds the store and nothing more.
  DictEntriesLeftOut = 0;
  DictEntriesCut = 0;
  DictFileDamaged = 0;
  return true;
}

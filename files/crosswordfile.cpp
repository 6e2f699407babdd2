// Crossword files data/<N>.vk. A file is a plain run of records, one per
// word in the order of the word table: column, row, length, direction and
// clue number (a byte each), then the answer, a blank and the clue in the
// data-file code, closed by the end code. No header, no count: a crossword
// of no words is an empty file.
#include "files/crosswordfile.h"

#include <algorithm>
#include <exception>

#include "construction/slots.h"
#include "shared/charcode.h"
#include "shared/entry.h"
#include "face/helpsound.h"
#include "face/drawing.h"
#include "face/selection.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "shared/busy.h"
#include "shared/datafolder.h"
#include "shared/words.h"

namespace {

// The largest number a crossword file may carry in its name: the highest
// number + 1 must still fit the 16-bit variable that carries it.
constexpr std::uint32_t kLastFileNumber = 32767;

// A load or a save in the middle of a fill would pull the word table, the
// field and the dictionary's order from under it (the fill dispatches window
// events, so F2, F3 and their buttons stay live). They wait for its end; so
// they do inside any other command's loop (a build generating its pattern,
// a dictionary load).
bool FileCommandRefused() {
  return RefusedWhileTablesHeld(RU("Идёт заполнение кроссворда. Дождитесь его конца или остановите (F6)."),
                                RU("Программа занята. Дождитесь конца команды или остановите её (F6)."));
}

void ShowFileCaption() {
  Form1->SetCaption(Cat(RU("Кроссворд из файла "), CrosswordFileName, " ", IntToStr(WordCount), RU(" сл")));
}

// The letter a cell receives from an answer. The cell field keeps '.', ','
// and ':' as its own marks (empty, outside, pencil), so such a character in
// a file's answer makes a plain pattern cell instead of unmarking the cell.
char CellLetterOf(char c) { return (c == '.' || c == ',' || c == ':') ? ':' : c; }

// Whether a word lies wholly inside the 64 by 64 cell field and has a cell.
bool WordFits(unsigned x, unsigned y, unsigned len, unsigned dir) {
  if (len == 0 || x >= kPlane || y >= kPlane) return false;
  return (dir == 0 ? x : y) + len <= kPlane;
}

// The digits of a file name's number, leading blanks and zeros left out; a
// number with more than five digits does not fit anyway.
bool NumberFits(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  while (i < s.size() && s[i] == '0') ++i;
  std::size_t digits = 0;
  while (i + digits < s.size() && s[i + digits] >= '0' && s[i + digits] <= '9') ++digits;
  return digits <= 5 && TextToNumber(s) <= kLastFileNumber;
}

// Crossword files are read and written only in the data folder (and its
// sub-folders), and the program keeps only a name relative to it. A path
// elsewhere would name the data folder's file of the same name, or none:
// such a choice is refused, and no file is opened or written.
bool RefusedOutsideDataFolderTree(std::string_view path) {
  if (InDataFolder(path, true)) return false;
  MessageDlg(Cat(RU("Кроссворды хранятся только в папке "), DataDir(), RU(": выберите файл в ней")), mtInformation,
             mbOK);
  return true;
}

// What a load left out of a damaged file.
struct LeftOut {
  int skipped = 0;   // records beyond the word table or the cell field
  bool cut = false;  // the file ends inside a record
};

// Lays the words read (1 to WordCount) out on the field: their cells
// become pattern cells and take the answers' letters.
void LayOutWords() {
  Form1->Grid1.SetRowCount(WordCount);
  for (int k = 1; k <= WordCount; ++k) {
    for (int j = 0; j < WordLen[k]; ++j) {
      const auto [x, y] = CellOfWord(k, j);
      // Cells beyond a shorter answer (a word a stopped fill left empty)
      // stay pattern cells without a letter.
      if (j < static_cast<int>(WordText[k].size())) CellLetter[x][y] = CellLetterOf(WordText[k][j]);
      else if (CellLetter[x][y] == '.') CellLetter[x][y] = ':';
      CellKind[x][y] = 1;
    }
  }
}

// Words left out of a damaged file are told, so that a crossword with
// fewer words than it had is no silent surprise.
void ReportLeftOut(const LeftOut& left) {
  if (left.skipped > 0) {
    MessageDlg(Cat(RU("В файле "), CrosswordFileName, RU(" есть слова вне поля или сверх 255; пропущено слов: "),
                   IntToStr(left.skipped)),
               mtInformation, mbOK);
  }
  if (left.cut) {
    MessageDlg(Cat(RU("Файл "), CrosswordFileName, RU(" повреждён: он обрывается посреди слова; загружены слова до обрыва: "),
                   IntToStr(WordCount)),
               mtInformation, mbOK);
  }
}

}  // namespace

void LoadCrossword() {
  if (FileCommandRefused()) return;
  Form1->Image2.Hide();
  Form1->Label2.Hide();
  ClearCrossword();
  DrawEmptyField();
  AnswersShown = 0;
  ChDir(DataDir());
  Rewarded = 0;
  if (!FileOpensForReading(CrosswordFileName)) {
    MessageDlg(Cat(RU("Нет файла "), CrosswordFileName), mtInformation, mbOK);
    return;
  }

  DataFile.Assign(CrosswordFileName);
  DataFile.Reset(1);
  int i = 1;
  LeftOut left;
  CodeReader codes;
  try {
    for (;;) {
      std::uint8_t head[5];
      int got = 0;
      while (got < 5 && DataFile.ReadRecordBytes(&head[got]) == 1) ++got;
      if (got == 0) break;
      // A file cut inside the five bytes is treated as one cut inside the
      // text: the unfinished record is dropped and the ones before it stand,
      // so the word list never keeps rows that the word table has not.
      if (got < 5) {
        left.cut = true;
        break;
      }

      WordBuf.clear();
      bool closed = false;
      std::uint8_t b;
      while (DataFile.ReadRecordBytes(&b) == 1) {
        if (b == kEndCode) { closed = true; break; }
        const int c = codes.Read(b);
        if (c >= 0) WordBuf.push_back(static_cast<char>(c));
      }
      if (!closed) {
        left.cut = true;
        break;
      }

      // The word table holds 255 words and the field 64 by 64 cells; a
      // record beyond them is read past and left out.
      const std::uint8_t dir = head[3] == 0 ? 0 : 1;
      if (i >= kWordSlots || !WordFits(head[0], head[1], head[2], dir)) {
        ++left.skipped;
        continue;
      }
      WordX[i] = head[0];
      WordY[i] = head[1];
      WordLen[i] = head[2];
      WordDir[i] = dir;
      Form1->Grid1.SetCells(0, i - 1, IntToStrW(head[4], 3));
      WordText[i] = AnswerOf(WordBuf.view());
      const Str128 clue = ClueOf(WordBuf.view());
      Form1->Grid1.SetCells(1, i - 1, Cat(" ", clue));
      WordInput[i].clear();
      WordBuf.clear();
      WordCount = static_cast<Byte>(i);  // so that a failing read clears these rows again
      ++i;
    }
    DataFile.Close();
  } catch (...) {
    DataFile.Abandon();
    ClearCrossword();
    throw;
  }
  ChDir(StartDir);

  WordCount = static_cast<Byte>(i - 1);
  LayOutWords();
  ShowFileCaption();
  HasCrossword = 1;

  // A file without words leaves word 1 as a word of no cells, so that the
  // selection and its highlight select nothing rather than a stale word.
  if (WordCount == 0) {
    WordX[1] = WordY[1] = WordLen[1] = WordDir[1] = 0;
    WordText[1].clear();
    WordInput[1].clear();
  }
  MakeWordOneCurrent();
  CountAcrossWords();
  Form1->Grid1.SetRow(0);
  ShowSelectedClue(0);
  Form1->Label1.Show();
  DrawCrossword();
  // A sound that cannot be played must not leave the load half done.
  SoundAfterCommand sound;
  sound.Play("e1");
  BackToPencil();
  ReportLeftOut(left);
  sound.Report();
}

void SaveCrossword() {
  if (FileCommandRefused()) return;
  if (PatternModified == 1) {
    MessageDlg(RU("Следует прежде перезаполнить сетку"), mtInformation, mbOK);
    return;
  }
  // An unfinished crossword's words have no answers: such a file would
  // load as a solved crossword of answers shown as clues.
  if (RefusedWithoutCrossword()) return;
  FindLastCrosswordNumber();
  CrosswordFileName = Cat(IntToStr(FieldWidth + 1), ".vk");

  TSaveDialog& dialog = Form1->SaveDialog1;
  std::string proposed = CrosswordFileName.str();
  for (;;) {
    dialog.Title = RU("Сохранение кроссворда в файле");
    dialog.InitialDir = DataDir();
    dialog.Filter = "*.vk|*.vk";
    dialog.FileName = proposed;
    if (!dialog.Execute()) return;
    if (RefusedOutsideDataFolderTree(dialog.FileName)) return;
    // A name too long to keep comes back in the dialog, to be shortened.
    if (RefusedTooLongName(dialog.FileName, NamedFile::kCrossword)) {
      proposed = NameInDataFolder(dialog.FileName);
      continue;
    }
    ChDir(DataDir());
    CrosswordFileName = NameFromDialogPath(dialog.FileName);
    if (CrosswordFileName.view().find(".vk") == std::string_view::npos)
      CrosswordFileName = Cat(CrosswordFileName, ".vk");
    if (!FileOpensForReading(CrosswordFileName)) break;
    if (MessageDlg(Cat(RU("Файл "), CrosswordFileName, RU(" уже есть. Переписать?")), mtConfirmation,
                   mbOK | mbCancel) == mrOk)
      break;
    proposed = CrosswordFileName.str();
  }

  DataFile.Assign(CrosswordFileName);
  // The new file replaces an existing one only once it is wholly written:
  // a failing save leaves the old crossword whole.
  DataFile.Rewrite(1, true);
  try {
    const TStringGrid& g = Form1->Grid1;
    for (int k = 1; k <= WordCount; ++k) {
      const std::uint8_t head[5] = {
          WordX[k], WordY[k], WordLen[k], static_cast<std::uint8_t>(WordDir[k] != 0 ? 1 : 0),
          static_cast<std::uint8_t>(TextToNumber(std::string_view(g.Cells(0, k - 1)).substr(0, 3)) & 0xFF)};
      DataFile.BlockWrite(head, 5);
      WordBuf = Cat(WordText[k], g.Cells(1, k - 1));
      WriteCodedWord();
    }
    DataFile.Close();
  } catch (...) {
    DataFile.Abandon();
    throw;
  }
  ChDir(StartDir);
  ShowFileCaption();
}

void OpenCrosswordDialog() {
  if (FileCommandRefused()) return;
  TOpenDialog& dialog = Form1->OpenDialog1;
  dialog.Title = RU("Загрузка кроссворда из файла");
  dialog.InitialDir = DataDir();
  dialog.Filter = "*.vk|*.vk";
  dialog.FileName = CrosswordFileName.str();
  // A typed name of a missing file goes through, so that the load tells of
  // it in the program's own words.
  dialog.FileMustExist = false;
  if (!dialog.Execute()) return;
  if (RefusedOutsideDataFolderTree(dialog.FileName) || RefusedTooLongName(dialog.FileName, NamedFile::kCrossword)) return;
  CrosswordFileName = NameFromDialogPath(dialog.FileName);
  try {
    LoadCrossword();
  } catch (const EMCIDeviceError&) {
    PatternModified = 0;  // the crossword is loaded; only its sound failed
    throw;
  }
  PatternModified = 0;
}

// Leaves the highest number among the names data/<N>.vk in FieldWidth.
// A number that does not fit 0..32767 is passed over rather than counted by
// its low 16 bits: a wrapped number names another file (65541.vk would make
// the start load 5.vk), and the next number must fit FieldWidth.
void FindLastCrosswordNumber() {
  ChDir(DataDir());
  std::uint32_t last = 0;
  for (const std::string& name : FindFiles(".", "*.VK")) {
    const std::string_view number = std::string_view(name).substr(0, name.find('.'));
    if (!NumberFits(number)) continue;
    last = std::max(last, TextToNumber(number));
  }
  FieldWidth = static_cast<Word>(last);
}

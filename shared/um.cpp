/*
 * Defines, once each, the shared variables that um.h declares. All are namespace-scope arrays and
 * scalars, so they start zeroed before start-up, except DictListsVersion, CellSize and the letter
 * plane. The letter plane is filled with '.' during static initialisation, before any window can
 * read it.
 */
#include "shared/um.h"

Str128 DictEntries[kDictCapacity + 1];
Word DictCount;
Byte DictModified;
Byte DictLoaded;
Str32 DictFileName;
std::uint32_t DictEntriesLeftOut;
std::uint32_t DictEntriesCut;
Byte DictFileDamaged;
Str255 WordBuf;
RecordFile DataFile;
TextFile TextF;
Word DictByLength[kDictCapacity];
Word DictLengthFirst[kMaxAnswerLength + 2];
char DictAnswers[kDictCapacity * kMaxAnswerLength];
std::uint32_t DictAnswerFirst[kMaxAnswerLength + 2];
// It starts at 1 rather than the zero default, so the rule that the version is never 0 holds
// before the lists are first laid.
std::uint32_t DictListsVersion = 1;

Byte CellKind[kPlane][kPlane];
char CellLetter[kPlane][kPlane];

// The field starts empty: every letter ".", so that a first start without a
// crossword file does not read the whole plane as pattern cells.
static const bool kFieldInitialised = [] {
  // The lambda runs once during this file's static initialisation. kFieldInitialised is static, so
  // nothing outside this file can read it.
  for (auto& column : CellLetter)
    for (char& c : column) c = '.';
  return true;
}();
Word FieldRows, FieldCols;
Word FieldHeight, FieldWidth;
// A cell is 16 pixels wide until something changes it.
Byte CellSize = 16;

Byte WordCount;
Byte AcrossCount;
Byte WordX[kWordArray], WordY[kWordArray], WordLen[kWordArray], WordDir[kWordArray];
Str24 WordText[kWordArray];
Str24 WordInput[kWordArray];
Byte WordCross[kWordArray];
Word WordDictIndex[kWordArray];
Byte MaxCross;
std::int8_t WX, WY, WLen;

Byte Filling;
Byte FilledCount;
Byte MaxFillTries;
Byte MinCells;
Byte PatternModified;
Byte Half;

TColor FieldColor, WordCellColor, FoundWordColor, FittingWordColor, WrongEntryColor,
    GifInnerColor, GifBorderColor, PrintFieldColor;

Byte HasCrossword;
Byte AnswersShown;
Byte Rewarded;
Word Score;
Byte PictureNo;
std::int8_t CurX, CurY;
Byte CurLen, CurDir;
Str24 TypedWord;
Byte TypedCount;
Byte WrongMarksShown;
Byte EraserOn;
Byte Kaleidoscope;
Byte MouseMode;
Byte PenDown;
Byte CellsDrawn, CellsErased;
Byte HelpTopic;

Str128 StartDir;
Str128 CrosswordFileName;
Word PrinterDpiX, PrinterDpiY;
Str8 ExportSuffix;

ShortString<12> AdFiles[kAdCapacity + 1];
Str128 AdKeys[kAdCapacity + 1];
Byte AdCount;

// UM: every variable that several windows share, and nothing else. All of it
// is fixed-size and lives for the whole run; a new puzzle overwrites the old
// one in place.
#pragma once
#include <cstdint>

#include "platform/app.h"
#include "platform/rtl.h"
#include "platform/text.h"

using Byte = std::uint8_t;
using Word = std::uint16_t;

// ---- Dictionary store ----
constexpr int kDictCapacity = 16384;
extern Str128 DictEntries[kDictCapacity + 1];  // numbered from 1
extern Word DictCount;
extern Byte DictModified;
extern Byte DictLoaded;
extern Str32 DictFileName;
// Entries of the file DictFileName past the store's capacity, which the last
// load could not hold: a save would drop them from the file (0 when the
// file fitted).
extern std::uint32_t DictEntriesLeftOut;
// Entries of the file DictFileName longer than a store entry holds, which
// the last load cut (a save would write them back cut), and whether the
// file ended before its end mark (a save would write what was read of it
// as the whole).
extern std::uint32_t DictEntriesCut;
extern Byte DictFileDamaged;
extern Str255 WordBuf;      // shared scratch text
extern RecordFile DataFile; // shared file of 1-byte records
extern TextFile TextF;      // shared text file
// The store's entries by the length of their answer (the text before the
// first blank), each length's in store order: the entries whose answer has
// L letters are DictByLength[DictLengthFirst[L]] up to, not including,
// DictByLength[DictLengthFirst[L + 1]]. An entry without a blank, or with a
// blank first, is in no list. Whatever changes the store rebuilds them
// (IndexDictionaryByLength), so that the fill visits only entries that can
// fit a word of its length.
constexpr int kMaxAnswerLength = 127;  // an entry holds at most 128 characters
extern Word DictByLength[kDictCapacity];
extern Word DictLengthFirst[kMaxAnswerLength + 2];
// The answers of those lists, packed one after another without a gap, in
// the lists' order: the answer of DictByLength[n], of length L, is the L
// characters at DictAnswers + DictAnswerFirst[L] + (n - DictLengthFirst[L]) * L.
// Laid out together with the lists, so that a scan of one length reads
// consecutive bytes instead of one entry here and one there.
extern char DictAnswers[kDictCapacity * kMaxAnswerLength];
extern std::uint32_t DictAnswerFirst[kMaxAnswerLength + 2];
// Raised whenever the lists are laid anew (never 0), so that what is made
// from them knows when it no longer stands for them.
extern std::uint32_t DictListsVersion;

// ---- Cell field ----
constexpr int kPlane = 64;
extern Byte CellKind[kPlane][kPlane];    // [X][Y]: 0 none, 1 cell, 2 crossing
extern char CellLetter[kPlane][kPlane];  // '.' empty, ':' pencil, ',' mark
extern Word FieldRows, FieldCols;
extern Word FieldHeight, FieldWidth;
extern Byte CellSize;

// ---- Word table ----
constexpr int kWordSlots = 256;
// The most words a built crossword has: a pattern with more is generated
// anew, and a minimum above it can never be met.
constexpr int kMaxWords = 128;
// The longest word a crossword takes: a build refuses a pattern with a
// longer slot, and the statistics count the answers up to this length.
constexpr int kLongestWord = 19;
// The list has 256 rows while no table stands, and row 255 names word 256:
// one slot more than the table uses, so that such a row reads and writes
// inside the arrays.
constexpr int kWordArray = kWordSlots + 1;
extern Byte WordCount;
extern Byte AcrossCount;
extern Byte WordX[kWordArray], WordY[kWordArray], WordLen[kWordArray], WordDir[kWordArray];
extern Str24 WordText[kWordArray];
extern Str24 WordInput[kWordArray];
extern Byte WordCross[kWordArray];
extern Word WordDictIndex[kWordArray];
extern Byte MaxCross;
extern std::int8_t WX, WY, WLen;

// ---- Construction ----
extern Byte Filling;  // 1 while a fill runs; what it keeps commands from: shared/busy.h
extern Byte FilledCount;
extern Byte MaxFillTries;
extern Byte MinCells;
extern Byte PatternModified;
extern Byte Half;  // FieldRows div 2 while a pattern is generated

// ---- Colours ----
extern TColor FieldColor, WordCellColor, FoundWordColor, FittingWordColor, WrongEntryColor,
    GifInnerColor, GifBorderColor, PrintFieldColor;

// ---- Solving and modes ----
extern Byte HasCrossword;
extern Byte AnswersShown;
extern Byte Rewarded;
extern Word Score;
// The score's box holds three digits.
constexpr int kMaxScore = 999;
extern Byte PictureNo;
extern std::int8_t CurX, CurY;
extern Byte CurLen, CurDir;
extern Str24 TypedWord;
extern Byte TypedCount;
// A failed check's marks (the typed letters of its wrong words on the
// wrong-answer colour) stand on the field: while its message line is up,
// every redraw paints them again. A selection, typing or a new pattern
// lets them go.
extern Byte WrongMarksShown;
extern Byte EraserOn;
extern Byte Kaleidoscope;
extern Byte MouseMode;
extern Byte PenDown;                  // a mouse stroke is under way
extern Byte CellsDrawn, CellsErased;  // what the current stroke has done
extern Byte HelpTopic;

// ---- Files and start-up ----
extern Str128 StartDir;
extern Str128 CrosswordFileName;
extern Word PrinterDpiX, PrinterDpiY;
extern Str8 ExportSuffix;  // number of the last export, empty when unnumbered

// ---- Advertisements ----
constexpr int kAdCapacity = 128;
extern ShortString<12> AdFiles[kAdCapacity + 1];  // numbered from 1: the file field
extern Str128 AdKeys[kAdCapacity + 1];            // the key list of each entry
extern Byte AdCount;

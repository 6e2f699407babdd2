#include "construction/fill.h"

#include <algorithm>

#include "shared/entry.h"
#include "shared/words.h"
#include "dictionary/dictfile.h"
#include "face/drawing.h"
#include "face/steps.h"
#include "face/vk1u1_4.h"

namespace {


void ShowAttempts(Word attempts) {
  Form1->SetCaption(Cat(RU("Заполнение, "), IntToStr(attempts), RU(" поп")));
}

// The word of the other direction that covers the crossing cell (x, y) of
// word k, or 0.
Byte CrossingWord(Byte k, int x, int y) {
  if (WordDir[k] == 0) {
    for (int m = AcrossCount + 1; m <= WordCount; ++m)
      if (WordX[m] == x && y >= WordY[m] && y <= WordY[m] + WordLen[m] - 1) return static_cast<Byte>(m);
  } else {
    for (int m = 1; m <= AcrossCount; ++m)
      if (WordY[m] == y && x >= WordX[m] && x <= WordX[m] + WordLen[m] - 1) return static_cast<Byte>(m);
  }
  return 0;
}

// The words' paintings are noted while the fill runs and put on the field
// when the window repaints and when the fill ends, however it ends.
struct NotedPaintings {
  const bool on = FillNotesPaintings;
  NotedPaintings() {
    if (on) NoteWordPaints(true);
  }
  ~NotedPaintings() {
    if (on) NoteWordPaints(false);
  }
};

}  // namespace

bool FillNotesPaintings = true;

// The store's lists by length are not laid anew here: every change of the
// store keeps them true.
void FillCrossword() {
  NotedPaintings noted;
  HasCrossword = 0;
  Filling = 1;
  FilledCount = 0;
  Word attempts = 0;
  std::int16_t level = MaxCross;
  bool wrap = false;
  for (;;) {
    // Choose the next word: the first empty one at the current level.
    Byte k = 0;
    while (k == 0) {
      for (int j = 1; j <= WordCount; ++j) {
        Application.ProcessMessages();
        if (WordText[j].empty() && WordCross[j] == level) { k = static_cast<Byte>(j); break; }
      }
      if (k) break;
      if (--level < 0) return;  // every word is filled
    }
    Application.ProcessMessages();
    if (Filling == 0) return;

    PaintWordCells(k, FittingWordColor);
    TryFitWord(k, 1);
    if (!WordText[k].empty()) {
      PaintWordCells(k, FoundWordColor);
      continue;
    }

    // The word cannot be placed as things stand.
    if (wrap) {
      MoveUsedWordsToEnd();
      wrap = false;
      ++attempts;
      ShowAttempts(attempts);
      if (attempts >= MaxFillTries) return;
    }
    // Free the crossings: take out the filled words that cross word k.
    for (int i = 0; i < WordLen[k]; ++i) {
      Application.ProcessMessages();
      if (Filling == 0) return;
      const auto [x, y] = CellOfWord(k, i);
      if (CellKind[x][y] != 2) continue;
      Byte m = CrossingWord(k, x, y);
      if (m != 0 && !WordText[m].empty()) {
        RemoveWord(m, k);
        PaintWordCells(m, WordCellColor);
      }
    }
    Application.ProcessMessages();
    if (Filling == 0) return;

    int start = WordDictIndex[k] + 1;
    if (start > static_cast<int>(DictCount) - 100) {
      wrap = true;
      start = 1;
    }
    TryFitWord(k, static_cast<Word>(start));
    if (!WordText[k].empty()) {
      PaintWordCells(k, FoundWordColor);
    } else {
      ++attempts;
      ShowAttempts(attempts);
      if (attempts >= MaxFillTries) return;
    }
    level = MaxCross;
  }
}

namespace {

// The letters already standing in the cells of the word being tried: their
// places and letters, read once per scan, since nothing writes to the field
// while a scan runs.
struct Known {
  int count = 0;
  std::uint8_t place[kPlane];
  char letter[kPlane];
};

void ReadKnownLetters(Byte k, Known& known) {
  known.count = 0;
  for (int c = 0; c < WordLen[k]; ++c) {
    const WordCell cell = CellOfWord(k, c);
    const char letter = CellLetter[cell.x][cell.y];
    if (letter == '.') continue;
    known.place[known.count] = static_cast<std::uint8_t>(c);
    known.letter[known.count++] = letter;
  }
}

// Whether the answer `a` of a word's length agrees with the letters already
// in the word's cells and is in no other word.
bool AnswerFits(const char* a, std::size_t len, const Known& known) {
  for (int c = 0; c < known.count; ++c)
    if (a[known.place[c]] != known.letter[c]) return false;
  const std::string_view answer(a, len);
  for (int j = 1; j <= WordCount; ++j)
    if (WordText[j] == answer) return false;
  return true;
}

// Puts entry i, whose answer fits, into word k.
void Place(Byte k, int i) {
  const std::size_t len = WordLen[k];
  const Str128& entry = DictEntries[i];
  ++FilledCount;
  ShowProgress(FilledCount, WordCount);
  WordText[k] = std::string_view(entry.data(), len);
  Form1->Grid1.SetCells(1, k - 1, std::string_view(entry.data() + len, entry.size() - len));
  WordDictIndex[k] = static_cast<Word>(i);
  for (std::size_t c = 0; c < len; ++c) {
    const WordCell cell = CellOfWord(k, static_cast<int>(c));
    CellLetter[cell.x][cell.y] = entry[c];
  }
}

// Places entry i into word k when it fits: its answer has the word's length
// (an entry without a blank has no answer and never fits) and fits.
// Returns whether it was placed.
bool PlaceIfFits(Byte k, int i, const Known& known) {
  const std::size_t len = WordLen[k];
  const Str128& entry = DictEntries[i];
  if (AnswerOf(entry.view()).size() != len) return false;
  if (!AnswerFits(entry.data(), len, known)) return false;
  Place(k, i);
  return true;
}

// The scan of the list of the word's length reads the packed answers, a
// few bytes an entry, so it looks for window events once a block of
// entries: a block is scanned in well under a microsecond.
constexpr int kScanBlock = 64;

// A long fill tries the same few words again and again, most of them with
// letters already in their cells, and the scan of a length passes over
// every answer whose letter at the first known place differs. So once a
// length has been scanned a few times with a known letter at a place, its
// list is grouped by the letter at that place, each group in store order:
// the scan then visits only the answers with that letter there, and finds
// the same first fitting entry. Fills that end quickly never pay for a
// grouping. The groups stand for the lists they were made from, so any
// change of those (DictListsVersion) drops them.
constexpr int kGroupedLength = 24;    // the longest word the fill fills
constexpr int kScansBeforeGrouping = 4;
struct LetterGroups {
  std::uint32_t version = 0;       // of the lists they were made from; 0 none
  std::uint32_t scansVersion = 0;  // of the lists the scans were counted on
  int scans = 0;
  std::uint32_t first[257];  // letter c: GroupedAt[first[c] .. first[c + 1])
};
LetterGroups Groups[kGroupedLength + 1][kGroupedLength];
// The places in their length's list of the grouped answers, laid out one
// grouping after another from the start whenever the lists change: each
// length and place is grouped at most once between two changes, so they
// never need more room than this.
Word GroupedAt[kDictCapacity * kGroupedLength];
std::uint32_t GroupedUsed = 0, GroupedVersion = 0;

// The groups of length len by the letter at `place`, or null while the
// list has not been scanned often enough for them to pay.
const LetterGroups* GroupsOf(int len, int place) {
  if (len > kGroupedLength) return nullptr;
  if (GroupedVersion != DictListsVersion) {
    GroupedVersion = DictListsVersion;
    GroupedUsed = 0;
  }
  LetterGroups& g = Groups[len][place];
  if (g.version == DictListsVersion) return &g;
  if (g.scansVersion != DictListsVersion) {
    g.scansVersion = DictListsVersion;
    g.scans = 0;
  }
  if (++g.scans < kScansBeforeGrouping) return nullptr;
  // A counting sort by the letter, in list order within each letter.
  const int count = DictLengthFirst[len + 1] - DictLengthFirst[len];
  const char* answers = DictAnswers + DictAnswerFirst[len];
  std::uint32_t at[257] = {};
  for (int n = 0; n < count; ++n) ++at[static_cast<unsigned char>(answers[n * len + place]) + 1];
  g.first[0] = GroupedUsed;
  for (int c = 0; c < 256; ++c) g.first[c + 1] = g.first[c] + at[c + 1];
  for (int c = 0; c < 256; ++c) at[c] = g.first[c];
  for (int n = 0; n < count; ++n)
    GroupedAt[at[static_cast<unsigned char>(answers[n * len + place])]++] = static_cast<Word>(n);
  GroupedUsed += static_cast<std::uint32_t>(count);
  g.version = DictListsVersion;
  return &g;
}

}  // namespace

bool FillScansWholeStore = false;

// The first fitting entry in store order from `start` on. Only entries whose
// answer has the word's length can fit, so the scan visits the store's list
// of that length from the first index at or after `start`: the same entry
// as a pass over every entry finds, at a fraction of the cost (a store of
// 10,000 entries in 17 lengths).
void TryFitWord(Byte k, Word start) {
  if (start > DictCount) return;
  Known known;
  ReadKnownLetters(k, known);
  if (FillScansWholeStore) {
    for (int i = start; i <= DictCount; ++i) {
      Application.ProcessMessages();
      if (PlaceIfFits(k, i, known)) return;
    }
    return;
  }
  const int len = WordLen[k];
  if (len < 1 || len > kMaxAnswerLength) return;
  const Word* first = DictByLength + DictLengthFirst[len];
  const Word* last = DictByLength + DictLengthFirst[len + 1];
  const Word* p = std::lower_bound(first, last, start);
  const char* answers = DictAnswers + DictAnswerFirst[len];
  if (known.count > 0)
    if (const LetterGroups* g = GroupsOf(len, known.place[0])) {
      const unsigned char letter = static_cast<unsigned char>(known.letter[0]);
      const Word* q = std::lower_bound(GroupedAt + g->first[letter], GroupedAt + g->first[letter + 1],
                                       static_cast<Word>(p - first));
      const Word* end = GroupedAt + g->first[letter + 1];
      for (int block = 0; q != end; ++q) {
        if (block-- == 0) {
          Application.ProcessMessages();
          block = kScanBlock - 1;
        }
        const Word i = first[*q];
        if (i > DictCount) return;
        if (AnswerFits(answers + static_cast<std::size_t>(*q) * len, static_cast<std::size_t>(len), known)) {
          Place(k, i);
          return;
        }
      }
      return;
    }
  const char* answer = answers + static_cast<std::size_t>(p - first) * len;
  // Most answers differ from the word in its first known letter: that test
  // stays in the loop, the rest is made of the few that pass it.
  const int place = known.count ? known.place[0] : 0;
  const char letter = known.count ? known.letter[0] : 0;
  const bool any = known.count == 0;
  for (int block = 0; p != last; ++p, answer += len) {
    if (block-- == 0) {
      Application.ProcessMessages();
      block = kScanBlock - 1;
    }
    if (!any && answer[place] != letter) continue;
    // An entry beyond the store's end: the store shrank while the scan
    // let window events through.
    if (*p > DictCount) return;
    if (AnswerFits(answer, static_cast<std::size_t>(len), known)) {
      Place(k, *p);
      return;
    }
  }
}

void RemoveWord(Byte m, Byte k) {
  WordText[m].clear();
  Form1->Grid1.SetCells(1, m - 1, "");
  for (int i = 0; i < WordLen[m]; ++i) {
    const auto [x, y] = CellOfWord(m, i);
    bool shared = WordDir[m] == 1 ? y == WordY[k] : x == WordX[k];
    if (CellKind[x][y] == 1 || shared) {
      CellLetter[x][y] = '.';
    } else if (CellKind[x][y] == 2) {
      // Keep the letter while the word through the cell in the other
      // direction may still hold it. A neighbour beyond the field's edge
      // holds no letter.
      char before, after;
      if (WordDir[m] == 1) {
        before = x > 0 ? CellLetter[x - 1][y] : '.';
        after = CellLetter[x + 1][y];
      } else {
        before = y > 0 ? CellLetter[x][y - 1] : '.';
        after = CellLetter[x][y + 1];
      }
      if (before == '.' && after == '.') CellLetter[x][y] = '.';
    }
  }
  --FilledCount;
}

void MoveUsedWordsToEnd() {
  DictModified = 1;
  if (WordCount == 0) return;
  // The entry texts of the filled words, each taken out of the store once at
  // most: an entry held twice keeps its second copy in place, and a word
  // whose entry is no longer in the store adds nothing, so the count never
  // changes and no entry is doubled in place of another.
  static Str128 used[kWordSlots];
  static bool found[kWordSlots];
  // Most entries differ from every used one in their length or first
  // letter: a filter of those two passes them over at one look.
  auto key = [](const Str128& e) {
    return static_cast<unsigned>(e.size() * 7 + static_cast<unsigned char>(e.data()[0])) & 255u;
  };
  std::uint64_t filter[4] = {};
  for (int j = 1; j <= WordCount; ++j) {
    found[j] = false;
    if (WordText[j].empty()) continue;
    used[j] = Cat(WordText[j], Form1->Grid1.Cells(1, j - 1));
    const unsigned b = key(used[j]);
    filter[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  int w = 0;
  for (int i = 1; i <= DictCount; ++i) {
    bool taken = false;
    const unsigned b = DictEntries[i].empty() ? 256u : key(DictEntries[i]);
    const bool maybe = b < 256u && (filter[b >> 6] >> (b & 63) & 1u);
    for (int j = 1; maybe && j <= WordCount && !taken; ++j) {
      if (WordText[j].empty() || found[j]) continue;
      if (DictEntries[i] == used[j]) found[j] = taken = true;
    }
    if (!taken) {
      ++w;
      if (w != i) DictEntries[w] = DictEntries[i];
    }
  }
  for (int j = 1; j <= WordCount; ++j)
    if (found[j]) DictEntries[++w] = used[j];
  IndexDictionaryByLength();
}

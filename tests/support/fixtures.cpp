/*
 * Builds crossword fields for tests and checks the dictionary's length index. DrawPattern writes
 * cells straight into the field arrays. LayPattern sizes the visible field, draws, then runs
 * ClassifyCells and FindWords. MakeSmallCrossword builds on LayPattern and fills in words, clues
 * and cell letters to give a crossword ready to solve. SummariseField reduces the field to counts
 * and a hash, and LengthListsDiffer rebuilds the length lists from the entries and compares them
 * with the stored ones.
 */
#include "tests/support/fixtures.h"

#include "construction/slots.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

// Rows are given row first, but CellKind and CellLetter are indexed [x][y], column first. Both
// field dimensions take the same size.
void DrawPattern(const std::vector<std::string>& rows, int size) {
  FieldCols = FieldRows = static_cast<Word>(size);
  ClearCrossword();
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      if (c == '.') continue;
      CellKind[x][y] = 1;
      // A '#' cell keeps the letter that ClearCrossword left there; any other character becomes
      // the cell's letter.
      if (c != '#') CellLetter[x][y] = c;
    }
}

void LayPattern(const std::vector<std::string>& rows, int size) {
  // The area is 16 pixels per cell at offset 8,8; InCell's 16 * cell + 14 relies on that cell
  // size.
  Form1->Paint.SetBounds(8, 8, 16 * size, 16 * size);
  Filling = 0;
  DrawPattern(rows, size);
  ClassifyCells();
  FindWords();
}

void MakeSmallCrossword() {
  LayPattern({"#####", "#.#.#", "#####"});
  const char* answers[] = {"слово", "книга", "сук", "оси", "оса"};
  const char* clues[] = {" Единица речи", " Её читают", " Ветка дерева", " Линии вращения", " Жалящее насекомое"};
  // Words, texts and inputs are indexed from 1, while the grid rows are indexed from 0: word k's
  // clue goes to column 1, row k - 1.
  for (int k = 1; k <= 5; ++k) {
    WordText[k] = W(answers[k - 1]);
    WordInput[k].clear();
    Form1->Grid1.SetCells(1, k - 1, W(clues[k - 1]));
    // Direction 0 steps along x and any other value along y, so the field ends up holding the
    // solution letters of every word.
    for (int i = 0; i < WordLen[k]; ++i)
      CellLetter[WordDir[k] == 0 ? WordX[k] + i : WordX[k]][WordDir[k] == 0 ? WordY[k] : WordY[k] + i] =
          WordText[k][static_cast<std::size_t>(i)];
  }
  HasCrossword = 1;
  AnswersShown = 0;
  Rewarded = 0;
  TypedCount = 0;
  TypedWord.clear();
  Form1->Grid1.SetRow(0);
  // The current word is word 1, matching the list row set to 0 just above.
  CurLen = WordLen[1];
  CurDir = WordDir[1];
  Form1->Image2.Hide();
  Form1->Label2.Hide();
  Form1->Label1.Show();
  UseFieldColours();
  RepaintAll();
}

void UseFieldColours() {
  FieldColor = RGBColor(230, 230, 230);
  WordCellColor = clWhite;
  FoundWordColor = RGBColor(200, 240, 200);
  FittingWordColor = RGBColor(255, 235, 160);
  WrongEntryColor = RGBColor(255, 190, 190);
}

// The hashed text is one '#' or '.' per column, with '\n' only between rows. For example, a 2 by 2
// field with cells at (0,0) and (1,1) hashes "#.\n.#" and has 2 cells.
PatternSummary SummariseField() {
  PatternSummary s;
  s.words = WordCount;
  unsigned long long h = 0xCBF29CE484222325ull;
  // FNV-1a step: xor in the byte, then multiply by the 64-bit prime. The unsigned arithmetic wraps
  // modulo 2^64.
  auto add = [&h](char c) { h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull; };
  for (int y = 0; y < FieldRows; ++y) {
    if (y > 0) add('\n');
    for (int x = 0; x < FieldCols; ++x) {
      const bool cell = CellKind[x][y] != 0;
      s.cells += cell;
      add(cell ? '#' : '.');
    }
  }
  s.hash = h;
  return s;
}

std::string LengthListsDiffer() {
  for (int len = 1; len <= kMaxAnswerLength; ++len) {
    std::vector<int> want, have;
    for (int i = 1; i <= DictCount; ++i) {
      const std::string e = DictEntries[i].str();
      // The first blank at index len means the answer has exactly len characters: "abc d" counts
      // for length 3. An entry with no blank gives npos and matches no length.
      if (e.find(' ') == static_cast<std::size_t>(len)) want.push_back(i);
    }
    // Each length's list is the half-open range from DictLengthFirst[len] up to
    // DictLengthFirst[len + 1] in DictByLength, so the bounds must rise and stay within capacity.
    if (DictLengthFirst[len] > DictLengthFirst[len + 1] || DictLengthFirst[len + 1] > kDictCapacity)
      return "the list of length " + std::to_string(len) + " has no sound bounds";
    for (int p = DictLengthFirst[len]; p < DictLengthFirst[len + 1]; ++p) have.push_back(DictByLength[p]);
    if (want != have) {
      std::string s = "length " + std::to_string(len) + ": the store has";
      // Appended in two steps: a literal followed by a temporary string makes
      // GCC 12 warn of an overlapping copy that cannot happen (-Wrestrict).
      for (int i : want) s.append(" ").append(std::to_string(i));
      s += ", the list";
      for (int i : have) s.append(" ").append(std::to_string(i));
      return s;
    }
    // The packed answers, read where the fill reads them.
    if (DictAnswerFirst[len + 1] - DictAnswerFirst[len] != want.size() * len)
      return "the packed answers of length " + std::to_string(len) + " have no sound bounds";
    for (std::size_t n = 0; n < want.size(); ++n) {
      const std::string packed(DictAnswers + DictAnswerFirst[len] + n * len, static_cast<std::size_t>(len));
      const std::string answer = DictEntries[want[n]].str().substr(0, static_cast<std::size_t>(len));
      if (packed != answer)
        return "entry " + std::to_string(want[n]) + ": packed answer \"" + packed + "\", the store's \"" + answer + "\"";
    }
  }
  // An empty string means every check passed.
  if (DictAnswerFirst[1] != 0) return "the packed answers do not start at the first place";
  if (DictLengthFirst[1] != 0) return "the lists do not start at the first place";
  return "";
}

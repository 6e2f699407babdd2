// Compares the fill's two scans of the dictionary over many seeded builds
// and refills: the scan of the entries whose answer has the word's length
// (the program's) and the scan over every entry of the store. Each command
// runs twice from the same dictionary order, once with each scan; the two
// must leave the same answers (WordText), the same entries (WordDictIndex)
// and the same store order. The dictionary rotates from command to command
// as for a user pressing F5 and F7 in turn.
//
//   build/release/compare_fill_scans [BUILDS21 BUILDS37 BUILDS61]
//
// With no numbers it runs 400 builds on the opening window of 21 cells, 200
// on 37 cells and 100 on a maximised window of 61 cells, each followed by a
// refill of its pattern. It prints a line per field and a last line
// "N passed, M failed", and exits with 1 when any command differs.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "construction/build.h"
#include "construction/fill.h"
#include "construction/generate.h"
#include "dictionary/dictfile.h"
#include "files/settingsfile.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "bench/startfolder.h"
#include "bench/storecopy.h"

namespace {

struct Outcome {
  std::string caption;
  std::vector<std::string> texts;
  std::vector<Word> indices;
  std::vector<std::string> store;
  bool operator==(const Outcome&) const = default;
};

Outcome Take() {
  Outcome o;
  o.caption = Form1->Caption();
  for (int k = 1; k <= WordCount; ++k) {
    o.texts.push_back(WordText[k].str());
    o.indices.push_back(WordDictIndex[k]);
  }
  for (int i = 1; i <= DictCount; ++i) o.store.push_back(DictEntries[i].str());
  return o;
}

// One command with the scan asked for, the pattern seed fixed for a build.
Outcome Run(bool build, std::uint32_t seed, bool wholeStore) {
  PatternModified = 0;
  Filling = 0;
  PatternSeed = seed;
  FillScansWholeStore = wholeStore;
  if (build) BuildNewCrossword();
  else RefillCrossword();
  FillScansWholeStore = false;
  QApplication::processEvents();
  return Take();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VELKOR_NO_SOUND", "1");
  QApplication app(argc, argv);
  Application.Title = "Velkor";
  int counts[3] = {400, 200, 100};
  const int fields[3] = {21, 37, 61};
  if (argc == 4) {
    for (int f = 0; f < 3; ++f) counts[f] = std::atoi(argv[f + 1]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [BUILDS21 BUILDS37 BUILDS61]\n", argv[0]);
    return 2;
  }

  QTemporaryDir start;
  if (!EnterCopyOfStartFolder(start)) return 1;
  Form1 = new TForm1;
  Form1->Show();
  QApplication::processEvents();
  Form1->FormResize();
  Form1->CheckBox3.SetChecked(false);
  MaxFillTries = kDefaultMaxFillTries;
  MinCells = kDefaultMinCells;
  DictFileName = "slovar.dct";
  LoadDictionary();
  if (DictCount == 0) return 1;
  std::printf("starter dictionary: %d entries; MaxFillTries %d, MinCells %d\n", DictCount, MaxFillTries, MinCells);

  int passed = 0, failed = 0;
  for (int f = 0; f < 3; ++f) {
    Form1->Paint.SetBounds(Form1->Paint.Left(), Form1->Paint.Top(), 16 * fields[f], 16 * fields[f]);
    DrawEmptyField();
    int same = 0, differ = 0, complete = 0;
    for (int i = 0; i < counts[f]; ++i) {
      const std::uint32_t seed = 1000 + kMaxPatternTries * static_cast<std::uint32_t>(i);
      for (bool build : {true, false}) {
        // Both scans from the same order; a refill keeps the pattern's
        // cells, so both refills fill the build's pattern.
        SaveStore();
        const Outcome whole = Run(build, seed, true);
        RestoreStore();
        const Outcome lists = Run(build, seed, false);
        if (whole == lists) {
          ++same;
        } else {
          ++differ;
          std::printf("%d cells, %s %d (seed %u): the scans differ\n", fields[f], build ? "build" : "refill", i,
                      seed);
        }
        complete += lists.caption.rfind(RU("Новый кроссворд"), 0) == 0;
      }
    }
    std::printf("%d cells: %d builds and %d refills, %d the same with both scans, %d differ, %d complete\n",
                fields[f], counts[f], counts[f], same, differ, complete);
    passed += same;
    failed += differ;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  delete Form1;
  return failed == 0 ? 0 : 1;
}

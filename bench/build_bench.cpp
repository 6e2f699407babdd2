// Benchmark, not a test: what F5 gives on the opening window with the
// starter dictionary. A hundred builds (generation and fill together) with
// fixed pattern seeds, each from the same dictionary order, so that runs and
// settings compare; then the same hundred with event dispatching off, whose
// ratio to the first is the price of keeping the window responsive.
//
//   build/release/bench_build_bench [TRIES MINCELLS]
//
// Without TRIES and MINCELLS it runs with the shipped settings. A build
// moves on seed by seed until a pattern is accepted, so build i starts from
// seed 1000 + 20000 i, beyond the generation's bound: with seeds one apart,
// neighbouring builds would end on the same pattern (at a minimum of 40
// words a hundred builds were only 25 patterns, most counted several times).
//
// The last three lines are read by scripts.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "construction/build.h"
#include "construction/generate.h"
#include "dictionary/dictfile.h"
#include "files/settingsfile.h"
#include "mainwindow/drawing.h"
#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"

namespace {

constexpr int kBuilds = 100;
constexpr std::uint32_t kFirstSeed = 1000;
constexpr std::uint32_t kSeedStep = 20000;  // the build's bound of patterns

// The starter dictionary in its loaded order, restored before every build.
Str128 Saved[kDictCapacity + 1];
Word SavedCount = 0;

struct Build {
  bool complete = false;
  int words = 0;
  double ms = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Build i as F5 runs it: no question (the pattern is unchanged), the
// dictionary in its loaded order, its own first pattern seed.
Build RunBuild(int i, bool dispatch) {
  for (int e = 1; e <= SavedCount; ++e) DictEntries[e] = Saved[e];
  DictCount = SavedCount;
  DictModified = 0;
  PatternModified = 0;
  Filling = 0;
  HasCrossword = 0;
  PatternSeed = kFirstSeed + kSeedStep * static_cast<std::uint32_t>(i);
  // The repaint that the last build left pending is not this build's cost.
  QApplication::processEvents();
  Application.DispatchEnabled = dispatch;
  auto t0 = std::chrono::steady_clock::now();
  BuildNewCrossword();
  Build b;
  b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  Application.DispatchEnabled = true;
  b.complete = HasCrossword == 1;
  b.words = WordCount;
  return b;
}

struct Summary {
  int complete = 0;
  double median = 0, worst = 0, meanWords = 0;
};

Summary Summarise(const std::vector<Build>& builds) {
  Summary s;
  std::vector<double> ms;
  int words = 0;
  for (const Build& b : builds) {
    ms.push_back(b.ms);
    s.worst = std::max(s.worst, b.ms);
    if (b.complete) {
      ++s.complete;
      words += b.words;
    }
  }
  s.median = Median(ms);
  s.meanWords = s.complete ? static_cast<double>(words) / s.complete : 0;
  return s;
}

std::string SourceDir() {
  std::string here = __FILE__;  // .../bench/build_bench.cpp
  return here.substr(0, here.rfind("/bench/"));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VELKOR_NO_SOUND", "1");
  QApplication app(argc, argv);
  Application.Title = "Velkor";

  MaxFillTries = kDefaultMaxFillTries;
  MinCells = kDefaultMinCells;
  if (argc == 3) {
    MaxFillTries = static_cast<Byte>(std::atoi(argv[1]));
    MinCells = static_cast<Byte>(std::atoi(argv[2]));
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [MaxFillTries MinCells]\n", argv[0]);
    return 2;
  }

  // A start folder with a copy of the shipped one.
  QTemporaryDir start;
  std::string assets = SourceDir() + "/assets";
  if (!std::filesystem::exists(assets)) assets = "assets";
  std::error_code err;
  std::filesystem::copy(assets, start.path().toStdString(), std::filesystem::copy_options::recursive, err);
  if (err || !std::filesystem::exists(start.path().toStdString() + "/data/slovar.dct")) {
    std::fprintf(stderr, "cannot copy %s: %s\n", assets.c_str(), err.message().c_str());
    return 1;
  }
  StartDir = Utf8ToCp1251(start.path().toStdString());
  ChDir(StartDir);

  // The window on its opening size: a field of 21 cells.
  Form1 = new TForm1;
  Form1->Show();
  QApplication::processEvents();
  Form1->FormResize();
  DrawEmptyField();
  Form1->CheckBox3.SetChecked(false);
  if (FieldCols != 21 || FieldRows != 21) {
    std::fprintf(stderr, "opening field is %d by %d cells, not 21\n", FieldCols, FieldRows);
    return 1;
  }

  DictFileName = "slovar.dct";
  LoadDictionary();
  SavedCount = DictCount;
  if (SavedCount == 0) return 1;
  for (int e = 1; e <= DictCount; ++e) Saved[e] = DictEntries[e];
  std::printf("starter dictionary: %d entries; MaxFillTries %d, MinCells %d, field %d cells\n", DictCount,
              MaxFillTries, MinCells, FieldCols);

  // Each build with dispatching on and then off, so that a change in the
  // machine's load touches both alike.
  std::vector<Build> on, off;
  for (int i = 0; i < kBuilds; ++i) {
    on.push_back(RunBuild(i, true));
    off.push_back(RunBuild(i, false));
    if (off.back().complete != on[i].complete || off.back().words != on[i].words)
      std::printf("build %d: dispatch off built another crossword (%d/%d words)\n", i, off.back().words,
                  on[i].words);
  }
  const Summary a = Summarise(on), b = Summarise(off);
  std::printf("dispatch off: %d complete, median %.1f ms, worst %.1f ms\n", b.complete, b.median, b.worst);
  std::printf("mean words of a complete crossword: %.1f\n", a.meanWords);
  std::printf("builds complete: %d of %d\n", a.complete, kBuilds);
  std::printf("build median: %.1f ms, worst: %.1f ms\n", a.median, a.worst);
  std::printf("build dispatch ratio: %.2f (target <= 1.10)\n", a.median / b.median);
  delete Form1;
  return 0;
}

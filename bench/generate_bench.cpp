// Benchmark, not a test: how pattern generation fares on each field size a
// window can have. For every odd side from 19 to 61 it generates patterns
// with fixed seeds on the whole field and counts how many the build's rule
// takes: at most 128 words, the centre cell rule, and at least MINCELLS
// words. The largest side on which the rule still takes patterns readily is
// the side of the square that larger fields generate on.
//
//   build/release/bench_generate_bench [MINCELLS [PATTERNS]]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "construction/generate.h"
#include "files/settingsfile.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int minCells = argc > 1 ? std::atoi(argv[1]) : kDefaultMinCells;
  const int patterns = argc > 2 ? std::atoi(argv[2]) : 2000;
  Form1 = new TForm1;
  Application.DispatchEnabled = false;
  MaxPatternSide = 61;  // the whole field, as the generation alone makes it

  std::printf("%d patterns a side, minimum %d words\n", patterns, minCells);
  std::printf("side  given up  shape ok  taken   words (mean, largest)   ms a pattern\n");
  for (int side = 19; side <= 61; side += 2) {
    FieldCols = FieldRows = static_cast<Word>(side);
    PatternSeed = 1;
    int givenUp = 0, shape = 0, taken = 0, largest = 0;
    double words = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < patterns; ++i) {
      GeneratePattern();
      if (WordCount > 128) {
        ++givenUp;
        continue;
      }
      words += WordCount;
      const bool centre = CellKind[FieldCols / 2][FieldRows / 2] != 0;
      if ((centre ? WordCount - 2 : WordCount) % 4 != 0) continue;
      ++shape;
      largest = std::max<int>(largest, WordCount);
      if (WordCount >= minCells) ++taken;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const int kept = patterns - givenUp;
    std::printf("%4d  %7.1f%%  %7.1f%%  %5.1f%%  %6.1f  %3d               %.3f\n", side, 100.0 * givenUp / patterns,
                100.0 * shape / patterns, 100.0 * taken / patterns, kept ? words / kept : 0.0, largest,
                ms / patterns);
  }
  delete Form1;
  return 0;
}

// Benchmark, not a test: what F5 gives on the opening window with the
// starter dictionary, pressed again and again as a user does: the dictionary
// rotates from build to build (the fill moves its entries to the end), and
// the pattern seeds are fixed so that runs and settings compare.
//
//   build/release/bench_build_bench [TRIES MINCELLS] [--builds N] [--pairs P]
//                                   [--field CELLS] [--side CELLS]
//
// First N builds (400 unless told) with dispatching on: how many complete,
// the median and the worst time. Then P pairs (7 unless told) of runs of 20
// builds, each run once with dispatching on and once off from the same
// dictionary order, the two in turn first: the median of the pairs' ratios
// of processor time is the price of keeping the window responsive, the
// range how far one pair can stray. --field lays a field of that many cells (a maximised window
// has 61), --side sets the side of the square that patterns are made on.
// A build moves on seed by seed until a pattern is accepted, so build i
// starts from seed 1000 + 20000 i, beyond the generation's bound: with seeds
// one apart, neighbouring builds would end on the same pattern.
//
// The last three lines are read by scripts.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

constexpr std::uint32_t kFirstSeed = 1000;
constexpr std::uint32_t kSeedStep = 20000;  // the build's bound of patterns
constexpr int kPairBuilds = 20;

// A copy of the store, to run the same builds twice from the same order.
Str128 Saved[kDictCapacity + 1];
Word SavedCount = 0;
void SaveStore() {
  SavedCount = DictCount;
  for (int e = 1; e <= DictCount; ++e) Saved[e] = DictEntries[e];
}
void RestoreStore() {
  for (int e = 1; e <= SavedCount; ++e) DictEntries[e] = Saved[e];
  DictCount = SavedCount;
}

struct Build {
  bool complete = false;
  int words = 0, attempts = 0;
  double ms = 0, cpuMs = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The processor time of the whole process: unlike the wall clock it does
// not grow when other programs take the machine.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The attempts that the fill counted, from its caption.
int Attempts = 0;
void WatchCaption() {
  const std::string head = RU("Заполнение, ");
  const std::string& c = Form1->Caption();
  if (c.rfind(head, 0) == 0) Attempts = static_cast<int>(TextToNumber(c.substr(head.size())));
}

// The window as it stands between two presses: everything painted.
void Settle() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 120) {
    QApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
}

// Build i as F5 runs it: no question (the pattern is unchanged), the
// dictionary as the builds before left it, its own first pattern seed.
Build RunBuild(int i, bool dispatch) {
  PatternModified = 0;
  Filling = 0;
  HasCrossword = 0;
  PatternSeed = kFirstSeed + kSeedStep * static_cast<std::uint32_t>(i);
  Settle();
  Attempts = 0;
  Application.DispatchEnabled = dispatch;
  auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuMs();
  BuildNewCrossword();
  Build b;
  b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // The processor time also takes in what the window does for the build
  // once it has returned: without dispatching all of its painting comes
  // then, with dispatching what was held back. The idle waits cost next to
  // nothing.
  Settle();
  b.cpuMs = CpuMs() - c0;
  Application.DispatchEnabled = true;
  b.complete = HasCrossword == 1;
  b.words = WordCount;
  b.attempts = Attempts;
  return b;
}

double TotalMs(const std::vector<Build>& builds) {
  double ms = 0;
  for (const Build& b : builds) ms += b.ms;
  return ms;
}
double TotalCpuMs(const std::vector<Build>& builds) {
  double ms = 0;
  for (const Build& b : builds) ms += b.cpuMs;
  return ms;
}

std::vector<Build> RunBuilds(int first, int count, bool dispatch) {
  std::vector<Build> builds;
  for (int i = first; i < first + count; ++i) builds.push_back(RunBuild(i, dispatch));
  return builds;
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
  int builds = 400, pairs = 7, field = 21;
  std::vector<std::string> numbers;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (a + 1 < argc && arg == "--builds") builds = std::atoi(argv[++a]);
    else if (a + 1 < argc && arg == "--pairs") pairs = std::atoi(argv[++a]);
    else if (a + 1 < argc && arg == "--field") field = std::atoi(argv[++a]);
    else if (a + 1 < argc && arg == "--side") MaxPatternSide = std::atoi(argv[++a]);
    else numbers.push_back(arg);
  }
  if (numbers.size() == 2) {
    MaxFillTries = static_cast<Byte>(std::atoi(numbers[0].c_str()));
    MinCells = static_cast<Byte>(std::atoi(numbers[1].c_str()));
  } else if (!numbers.empty() || builds < 1 || pairs < 0 || field < 19 || field > 61) {
    std::fprintf(stderr, "usage: %s [TRIES MINCELLS] [--builds N] [--pairs P] [--field CELLS] [--side CELLS]\n",
                 argv[0]);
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

  // The window on its opening size, a field of 21 cells, or the field asked
  // for.
  Form1 = new TForm1;
  Form1->Show();
  QApplication::processEvents();
  Form1->FormResize();
  if (field != 21) Form1->Paint.SetBounds(Form1->Paint.Left(), Form1->Paint.Top(), 16 * field, 16 * field);
  DrawEmptyField();
  Form1->CheckBox3.SetChecked(false);
  // At each placement: the attempts counted so far (the last ones of a fill
  // that gives up come after its last placement and are not seen).
  Form1->ProgressBar1.OnPositionSet = [](int) { WatchCaption(); };
  if (FieldCols != field || FieldRows != field) {
    std::fprintf(stderr, "the field is %d by %d cells, not %d\n", FieldCols, FieldRows, field);
    return 1;
  }

  DictFileName = "slovar.dct";
  LoadDictionary();
  if (DictCount == 0) return 1;
  std::printf("starter dictionary: %d entries; MaxFillTries %d, MinCells %d, field %d cells, patterns up to %d\n",
              DictCount, MaxFillTries, MinCells, FieldCols, std::min<int>(FieldCols, MaxPatternSide));

  // The builds of a session.
  const std::vector<Build> session = RunBuilds(0, builds, true);
  int complete = 0, words = 0;
  double worst = 0, worstCpu = 0;
  std::vector<double> ms, cpuMs;
  for (std::size_t i = 0; i < session.size(); ++i) {
    const Build& b = session[i];
    if (b.ms > 1000)
      std::printf("build %zu: %.0f ms (processor %.0f ms), %d words, %s, %d attempts before its last placement\n",
                  i, b.ms, b.cpuMs, b.words,
                  b.complete ? "complete" : "incomplete", b.attempts);
    ms.push_back(b.ms);
    cpuMs.push_back(b.cpuMs);
    worst = std::max(worst, b.ms);
    worstCpu = std::max(worstCpu, b.cpuMs);
    if (b.complete) {
      ++complete;
      words += b.words;
    }
  }
  std::printf("by processor time: median %.1f ms, worst %.1f ms\n", Median(cpuMs), worstCpu);
  std::printf("mean words of a complete crossword: %.1f\n", complete ? static_cast<double>(words) / complete : 0.0);

  // Pairs of runs, dispatching on and off, each from the same order.
  std::vector<double> ratios, wallRatios;
  for (int p = 0; p < pairs; ++p) {
    const int first = builds + p * kPairBuilds;
    SaveStore();
    const bool onFirst = p % 2 == 0;
    std::vector<Build> a = RunBuilds(first, kPairBuilds, onFirst);
    RestoreStore();
    std::vector<Build> b = RunBuilds(first, kPairBuilds, !onFirst);
    const std::vector<Build>& on = onFirst ? a : b;
    const std::vector<Build>& off = onFirst ? b : a;
    for (int i = 0; i < kPairBuilds; ++i)
      if (on[i].complete != off[i].complete || on[i].words != off[i].words)
        std::printf("pair %d build %d: dispatch off built another crossword (%d/%d words)\n", p + 1, i,
                    off[i].words, on[i].words);
    wallRatios.push_back(TotalMs(on) / TotalMs(off));
    ratios.push_back(TotalCpuMs(on) / TotalCpuMs(off));
    std::printf("pair %d: %d builds in %.0f ms with dispatch, %.0f ms without (ratio %.3f); processor time "
                "%.0f and %.0f ms (ratio %.3f)\n",
                p + 1, kPairBuilds, TotalMs(on), TotalMs(off), wallRatios.back(), TotalCpuMs(on), TotalCpuMs(off),
                ratios.back());
  }
  // The figure is the processor time's: the wall clock also counts the
  // waits for a processor that other programs hold, which come and go
  // between two runs and swamp what dispatching adds.
  const double ratio = ratios.empty() ? 0 : Median(ratios);
  if (!ratios.empty())
    std::printf("build dispatch ratio of %d pairs: median %.2f, range %.2f to %.2f; by the wall clock median %.2f, "
                "range %.2f to %.2f\n",
                pairs, ratio, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), Median(wallRatios),
                *std::min_element(wallRatios.begin(), wallRatios.end()),
                *std::max_element(wallRatios.begin(), wallRatios.end()));
  std::printf("builds complete: %d of %d (target >= %d)\n", complete, builds, (97 * builds + 99) / 100);
  std::printf("build median: %.1f ms (target < 50), worst: %.1f ms (target < 2000)\n", Median(ms), worst);
  std::printf("build dispatch ratio: %.2f (target <= 1.05)\n", ratio);
  delete Form1;
  return 0;
}

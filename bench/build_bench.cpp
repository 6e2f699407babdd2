// Benchmark, not a test: what F5 gives on the opening window with the
// starter dictionary, pressed again and again as a user does: the dictionary
// rotates from build to build (the fill moves its entries to the end), and
// the pattern seeds are fixed so that runs and settings compare.
//
//   build/release/bench_build_bench [TRIES MINCELLS] [--builds N]
//                                   [--field CELLS] [--side CELLS]
//
// N builds (400 unless told), each run twice from the same dictionary order,
// the two in turn first: once with the fill's scan over every entry of the
// store, once with its scan of the entries of the word's length. The two
// must build the same crossword and leave the same order; the ratio of
// their processor times is the speed-up. The share of a build's processor
// time spent inside the dispatches of window events (with the painting that
// they bring on) is what keeping the window responsive costs, and the share
// spent painting the field is sampled in the same builds. --field lays
// a field of that many cells (a maximised window has 61), --side sets the
// side of the square that patterns are made on. A build moves on seed by
// seed until a pattern is accepted, so build i starts from seed
// 1000 + kMaxPatternTries i, beyond the generation's bound: with seeds one apart,
// neighbouring builds would end on the same pattern.
//
// The last lines give each figure beside its target, one line a target
// (the README shows their form).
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
#include "construction/fill.h"
#include "construction/generate.h"
#include "dictionary/dictfile.h"
#include "files/settingsfile.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "bench/startfolder.h"
#include "bench/storecopy.h"
#include "bench/watch.h"

namespace {

constexpr std::uint32_t kFirstSeed = 1000;
constexpr std::uint32_t kSeedStep = kMaxPatternTries;

struct Build {
  bool complete = false;
  int words = 0, attempts = 0;
  double ms = 0, cpuMs = 0, dispatchMs = 0;
  // What the build left: the answers, the entries they came from and the
  // store's order.
  std::vector<std::string> texts;
  std::vector<Word> indices;
  std::uint64_t store = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The processor time of this thread, where the build and its painting run:
// unlike the wall clock it does not grow when other programs take the
// machine.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// FNV-1a over the store's entries in order.
std::uint64_t StoreHash() {
  std::uint64_t h = 1469598103934665603ull;
  for (int e = 1; e <= DictCount; ++e) {
    for (char c : DictEntries[e].view()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ 0xFFu) * 1099511628211ull;
  }
  return h;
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
Build RunBuild(int i, bool wholeStore) {
  PatternModified = 0;
  Filling = 0;
  HasCrossword = 0;
  PatternSeed = kFirstSeed + kSeedStep * static_cast<std::uint32_t>(i);
  FillScansWholeStore = wholeStore;
  Settle();
  Attempts = 0;
  Application.ResetGapStats();
  auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuMs();
  paintsampler::counting = !wholeStore;
  BuildNewCrossword();
  paintsampler::counting = 0;
  Build b;
  b.cpuMs = CpuMs() - c0;
  b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  b.dispatchMs = Application.DispatchCpuMs();
  FillScansWholeStore = false;
  b.complete = HasCrossword == 1;
  b.words = WordCount;
  b.attempts = Attempts;
  for (int k = 1; k <= WordCount; ++k) {
    b.texts.push_back(WordText[k].str());
    b.indices.push_back(WordDictIndex[k]);
  }
  b.store = StoreHash();
  return b;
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
  int builds = 400, field = 21;
  std::vector<std::string> numbers;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (a + 1 < argc && arg == "--builds") builds = std::atoi(argv[++a]);
    else if (a + 1 < argc && arg == "--field") field = std::atoi(argv[++a]);
    else if (a + 1 < argc && arg == "--side") MaxPatternSide = std::atoi(argv[++a]);
    else numbers.push_back(arg);
  }
  if (numbers.size() == 2) {
    MaxFillTries = static_cast<Byte>(std::atoi(numbers[0].c_str()));
    MinCells = static_cast<Byte>(std::atoi(numbers[1].c_str()));
  } else if (!numbers.empty() || builds < 1 || field < 19 || field > 61) {
    std::fprintf(stderr, "usage: %s [TRIES MINCELLS] [--builds N] [--field CELLS] [--side CELLS]\n",
                 argv[0]);
    return 2;
  }

  // A start folder with a copy of the shipped one.
  QTemporaryDir start;
  if (!EnterCopyOfStartFolder(start)) return 1;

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
  if (!paintsampler::Start()) std::fprintf(stderr, "no processor-time sampling: the painting share stays 0\n");
  std::printf("starter dictionary: %d entries; MaxFillTries %d, MinCells %d, field %d cells, patterns up to %d\n",
              DictCount, MaxFillTries, MinCells, FieldCols, std::min<int>(FieldCols, MaxPatternSide));

  // The builds of a session, each with both scans from the same order.
  std::vector<Build> full, lists;
  int differ = 0;
  for (int i = 0; i < builds; ++i) {
    SaveStore();
    const bool wholeFirst = i % 2 == 0;
    Build a = RunBuild(i, wholeFirst);
    RestoreStore();
    Build b = RunBuild(i, !wholeFirst);
    Build& w = wholeFirst ? a : b;
    Build& l = wholeFirst ? b : a;
    if (w.texts != l.texts || w.indices != l.indices || w.store != l.store || w.complete != l.complete) {
      ++differ;
      std::printf("build %d: the two scans built different crosswords (%d/%d words)\n", i, w.words, l.words);
    }
    // The next build starts from the order that the last one left.
    full.push_back(std::move(w));
    lists.push_back(std::move(l));
  }
  int complete = 0, words = 0, slowest = 0;
  double worst = 0, fullCpu = 0, listsCpu = 0, dispatchCpu = 0;
  std::vector<double> ms, cpuMs;
  for (int i = 0; i < builds; ++i) {
    const Build& b = lists[i];
    if (b.ms > 300)
      std::printf("build %d: %.0f ms (processor %.0f ms), %d words, %s, %d attempts before its last placement\n", i,
                  b.ms, b.cpuMs, b.words, b.complete ? "complete" : "incomplete", b.attempts);
    ms.push_back(b.ms);
    cpuMs.push_back(b.cpuMs);
    worst = std::max(worst, b.ms);
    fullCpu += full[i].cpuMs;
    listsCpu += b.cpuMs;
    dispatchCpu += b.dispatchMs;
    if (full[i].cpuMs > full[slowest].cpuMs) slowest = i;
    if (b.complete) {
      ++complete;
      words += b.words;
    }
  }
  std::printf("by processor time: median %.1f ms, worst %.1f ms; with the scan over every entry median %.1f ms\n",
              Median(cpuMs), *std::max_element(cpuMs.begin(), cpuMs.end()), [&] {
                std::vector<double> v;
                for (const Build& b : full) v.push_back(b.cpuMs);
                return Median(v);
              }());
  std::printf("mean words of a complete crossword: %.1f\n", complete ? static_cast<double>(words) / complete : 0.0);
  std::printf("builds that differ between the two scans: %d of %d (target = 0)\n", differ, builds);
  const double totalRatio = fullCpu / listsCpu;
  const double slowestRatio = full[slowest].cpuMs / lists[slowest].cpuMs;
  std::printf("builds complete: %d of %d (target >= %d)\n", complete, builds, (97 * builds + 99) / 100);
  std::printf("build median: %.1f ms (target < 50), worst: %.1f ms (target < 2000)\n", Median(ms), worst);
  // The targets hold for the opening window's 400 builds and for 100 on
  // a maximised window.
  const char* target = field == 21 ? " (target >= 12)" : field == 61 ? " (target >= 10)" : "";
  std::printf("build scan speed-up: %.2f, %.0f ms of processor time over every entry, %.0f ms by length%s\n",
              totalRatio, fullCpu, listsCpu, target);
  if (field == 21)
    std::printf("slowest build scan speed-up: %.2f, build %d: %.0f ms over every entry, %.0f ms by length "
                "(target >= 25)\n",
                slowestRatio, slowest, full[slowest].cpuMs, lists[slowest].cpuMs);
  else
    std::printf("slowest build scan speed-up: %.2f, build %d: %.0f ms over every entry, %.0f ms by length\n",
                slowestRatio, slowest, full[slowest].cpuMs, lists[slowest].cpuMs);
  std::printf("build dispatch share: %.1f %% (target <= 5)\n", 100.0 * dispatchCpu / listsCpu);
  std::printf("build painting share: %.1f %% of %ld samples (target <= 10)\n", paintsampler::Share(),
              paintsampler::rings.load());
  delete Form1;
  return differ == 0 ? 0 : 1;
}

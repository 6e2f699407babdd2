// Benchmark, not a test: the fill's speed and what keeping the window
// responsive costs the fill and the dictionary load. Each fill runs twice
// from the same store order, the two in turn first: once with the scan over
// every entry of the store, once with the scan of the entries of the word's
// length; they must place the same entries, and the ratio of their
// processor times is the speed-up. The share of a fill's processor time
// spent inside the dispatches of window events (with the painting that they
// bring on) is the price of the dispatching, and the share spent painting
// the field is sampled in the same fills; the load is timed with
// dispatching on and off in the same run. How long the window can go deaf
// is watched from outside: a timer started before each fill and load
// rings when the window's events come through (bench/watch.h).
//
//   build/release/bench_fill_bench [--stall MS]
//
// --stall plants a freeze of MS milliseconds of work in each fill, at its
// tenth placement, to see that the watch reports it.
//
// The last lines give each figure beside its target, one line a target
// (the README shows their form).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "construction/fill.h"
#include "construction/slots.h"
#include "dictionary/dictfile.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "bench/watch.h"

namespace {

// Where the time of the dispatching goes: the application adds up the time
// of every paint event by the class of the widget painted, and of every
// title change of a window.
class TimingApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* o, QEvent* e) override {
    if (!timing) return QApplication::notify(o, e);
    const auto t0 = std::chrono::steady_clock::now();
    ++depth;
    const bool r = QApplication::notify(o, e);
    --depth;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string key;
    if (e->type() == QEvent::Paint) {
      key = std::string("paint ") + o->metaObject()->className();
      if (o->parent()) key += std::string(" in ") + o->parent()->metaObject()->className();
    } else if (e->type() == QEvent::UpdateRequest) {
      key = "window repaints";
    } else if (e->type() == QEvent::WindowTitleChange) {
      key = "title changes";
    }
    if (!key.empty()) {
      auto& slot = spent[key];
      slot.first += ms;
      ++slot.second;
    }
    if (depth == 0) {
      auto& all = spent["all events"];
      all.first += ms;
      ++all.second;
    }
    return r;
  }
  bool timing = false;
  int depth = 0;
  std::map<std::string, std::pair<double, int>> spent;
};
TimingApp* App = nullptr;
bool TimeEvents = false;  // Fill times the events of its fill
GapWatch* Watch = nullptr;
bool StallDue = false;  // a planted stall still to come in this fill

using Rows = std::vector<std::string>;

// Symmetric patterns of 21 by 21 cells as the build generates them: two that
// fill completely, the second after much backtracking, and two that do not
// come through within 64 attempts.
const Rows kPatterns[] = {
    {
        "....#..#.....#..#....", "....#..#.....#..#....", "..######.....######..",
        "..#.#..#..#..#..#.#..", "########..#..########", "..#.#..#.###.#..#.#..",
        "..#.#..#..#..#..#.#..", "#########.#.#########", ".......#..#..#.......",
        ".....#.........#.....", "...######...######...", ".....#.........#.....",
        ".......#..#..#.......", "#########.#.#########", "..#.#..#..#..#..#.#..",
        "..#.#..#.###.#..#.#..", "########..#..########", "..#.#..#..#..#..#.#..",
        "..######.....######..", "....#..#.....#..#....", "....#..#.....#..#....",
    },
    {
        ".#.#.#.........#.#.#.", "######.........######", ".#.#.#.........#.#.#.",
        "######...#.#...######", ".#.#.#...#.#...#.#.#.", "########.#.#.########",
        ".....#...#.#...#.....", ".....#.###.###.#.....", ".......#.#.#.#.......",
        "...######...######...", ".....................", "...######...######...",
        ".......#.#.#.#.......", ".....#.###.###.#.....", ".....#...#.#...#.....",
        "########.#.#.########", ".#.#.#...#.#...#.#.#.", "######...#.#...######",
        ".#.#.#.........#.#.#.", "######.........######", ".#.#.#.........#.#.#.",
    },
    {
        "###.###...#...###.###", "#.#.#.#...#...#.#.#.#", "#####.#########.#####",
        "..#.#.#...#...#.#.#..", "#####.#.......#.#####", "#...................#",
        "#####...........#####", "..#.......#.......#..", "..#.......#.......#..",
        "..#.......#.......#..", "####...#######...####", "..#.......#.......#..",
        "..#.......#.......#..", "..#.......#.......#..", "#####...........#####",
        "#...................#", "#####.#.......#.#####", "..#.#.#...#...#.#.#..",
        "#####.#########.#####", "#.#.#.#...#...#.#.#.#", "###.###...#...###.###",
    },
    {
        ".....#...#.#...#.....", "...#.#.#######.#.#...", "...#.#...#.#...#.#...",
        ".#####...###...#####.", "...#.#...#.#...#.#...", "#######..#.#..#######",
        ".....#...#.#...#.....", ".#.....###.###.....#.", ".#.....#.....#.....#.",
        "########.....########", ".#.#.............#.#.", "########.....########",
        ".#.....#.....#.....#.", ".#.....###.###.....#.", ".....#...#.#...#.....",
        "#######..#.#..#######", "...#.#...#.#...#.#...", ".#####...###...#####.",
        "...#.#...#.#...#.#...", "...#.#.#######.#.#...", ".....#...#.#...#.....",
    },
};
// The machine may be busy with other work: every figure is the median of
// several runs, and a ratio is the median of the ratios of runs taken side by
// side.
constexpr int kRepeats = 9;
constexpr int kLoadRepeats = 9;
// The painting share is a count of samples, one every few milliseconds of
// processor time (the system's clock tick bounds how often the timer
// rings), and the rounds above give only a few dozen: one sample more or
// less would move the share by points. More rounds of the fills by length
// are sampled until the share rests on this many samples: at a share near
// 5 %, its spread from run to run is then about half a point. The rounds
// are bounded, for a machine whose timer rings seldom or never.
constexpr long kPaintSamples = 1500;
constexpr int kMaxSampleRounds = 1000;

// The starter dictionary in its loaded order, restored before every fill.
Str128 Saved[kDictCapacity + 1];
Word SavedCount = 0;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The table as a build leaves it before its fill: analysed, no answers, no
// letters, no clues, the dictionary in the same order every time.
void PreparePattern(const Rows& rows) {
  FieldCols = FieldRows = 21;
  ClearCrossword();
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') CellKind[x][y] = 1;
  ClassifyCells();
  FindWords();
  for (int x = 0; x < kPlane; ++x)
    for (int y = 0; y < kPlane; ++y) CellLetter[x][y] = '.';
  for (int k = 1; k <= WordCount; ++k) {
    WordText[k].clear();
    WordInput[k].clear();
    Form1->Grid1.SetCells(1, k - 1, "");
  }
  for (int i = 1; i <= SavedCount; ++i) DictEntries[i] = Saved[i];
  DictCount = SavedCount;
  IndexDictionaryByLength();  // the fill trusts the lists to follow the store
  Form1->SetCaption("");
  DrawCrossword();
  // The window shows the new table before the clock starts, and what a run
  // before held back has been painted (see ProcessMessages), so that no run
  // pays for painting what it did not change.
  Form1->ProgressBar1.Show();
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < 150) {
    QApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
  }
}

struct Result {
  double ms = 0, cpuMs = 0, gapMs = 0, dispatchMs = 0;
  int placed = 0, attempts = 0;
  // What the fill left: the answers, the entries they came from and the
  // store's order.
  std::vector<std::string> texts;
  std::vector<Word> indices;
  std::vector<std::string> store;
};

// The processor time of this thread, where the fill and its painting run:
// unlike the wall clock it does not grow when other programs take the
// machine.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time of the whole process, for the load.
double ProcessCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The attempts that the fill's caption shows, 0 when it shows none.
int AttemptsShown() {
  const std::string& c = Form1->Caption();
  const std::string head = RU("Заполнение, ");
  return c.rfind(head, 0) == 0 ? static_cast<int>(TextToNumber(c.substr(head.size()))) : 0;
}

// One fill as the build runs it, the progress bar shown, with the scan
// asked for, followed by the rotation.
Result Fill(const Rows& rows, bool wholeStore) {
  PreparePattern(rows);
  FillScansWholeStore = wholeStore;
  Application.ResetGapStats();
  auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuMs();
  App->timing = TimeEvents;
  paintsampler::counting = !wholeStore;
  StallDue = true;
  Watch->Start();
  FillCrossword();
  MoveUsedWordsToEnd();
  Result r;
  r.gapMs = Watch->Stop();
  paintsampler::counting = 0;
  r.cpuMs = CpuMs() - c0;
  r.ms = Since(t0);
  r.dispatchMs = Application.DispatchCpuMs();
  FillScansWholeStore = false;
  // What the window does for the fill once it has ended: the painting held
  // back, before the next fill starts.
  QElapsedTimer after;
  after.start();
  while (after.elapsed() < 150) {
    QApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
  }
  App->timing = false;
  r.placed = FilledCount;
  r.attempts = AttemptsShown();
  for (int k = 1; k <= WordCount; ++k) {
    r.texts.push_back(WordText[k].str());
    r.indices.push_back(WordDictIndex[k]);
  }
  for (int i = 1; i <= DictCount; ++i) r.store.push_back(DictEntries[i].str());
  Filling = 0;
  Form1->ProgressBar1.Hide();
  return r;
}

Result Load(bool dispatch) {
  Application.DispatchEnabled = dispatch;
  Application.ResetGapStats();
  auto t0 = std::chrono::steady_clock::now();
  const double c0 = ProcessCpuMs();
  Watch->Start();
  LoadDictionary();
  Result r;
  r.gapMs = Watch->Stop();
  r.ms = Since(t0);
  r.cpuMs = ProcessCpuMs() - c0;
  Application.DispatchEnabled = true;
  return r;
}

std::string SourceDir() {
  std::string here = __FILE__;  // .../bench/fill_bench.cpp
  return here.substr(0, here.rfind("/bench/"));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows as it comes
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VELKOR_NO_SOUND", "1");
  TimingApp app(argc, argv);
  App = &app;
  Application.Title = "Velkor";
  int stallMs = 0;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (a + 1 < argc && arg == "--stall") {
      stallMs = std::atoi(argv[++a]);
    } else {
      std::fprintf(stderr, "usage: %s [--stall MS]\n", argv[0]);
      return 2;
    }
  }
  GapWatch watch;
  Watch = &watch;
  if (!paintsampler::Start()) std::fprintf(stderr, "no processor-time sampling: the painting share stays 0\n");

  // A start folder with a copy of the shipped data folder.
  QTemporaryDir start;
  QDir source(QString::fromStdString(SourceDir()) + "/assets/data");
  if (!source.exists("slovar.dct")) source.setPath("assets/data");
  QDir().mkpath(start.path() + "/data");
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), start.path() + "/data/" + name);
  if (!QFile::exists(start.path() + "/data/slovar.dct")) {
    std::fprintf(stderr, "no starter dictionary in %s\n", source.path().toLocal8Bit().constData());
    return 1;
  }
  StartDir = Utf8ToCp1251(start.path().toStdString());
  ChDir(StartDir);

  Form1 = new TForm1;
  Form1->Show();
  QApplication::processEvents();

  DictFileName = "slovar.dct";
  LoadDictionary();
  SavedCount = DictCount;
  if (SavedCount == 0) return 1;
  for (int i = 1; i <= DictCount; ++i) Saved[i] = DictEntries[i];
  std::printf("starter dictionary: %d entries\n", DictCount);
  MaxFillTries = 64;
  if (stallMs > 0) {
    // The freeze is work, not a sleep: the thread keeps the processor
    // and lets no event through meanwhile.
    std::printf("a stall of %d ms planted in every fill\n", stallMs);
    Form1->ProgressBar1.OnPositionSet = [stallMs](int) {
      if (!StallDue || FilledCount < 10) return;
      StallDue = false;
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
      while (std::chrono::steady_clock::now() < end) {
      }
    };
  }

  // Fills with the two scans taken in turn, so that a change in the
  // machine's load touches both alike.
  const int n = static_cast<int>(std::size(kPatterns));
  std::vector<std::vector<double>> fullMs(n), listsMs(n), ratio(n), gaps(n);
  std::vector<double> fillRatios;
  std::vector<Result> shown(n);
  double listsCpu = 0, dispatchCpu = 0;
  int differ = 0;
  for (int rep = 0; rep < kRepeats; ++rep) {
    double sumFull = 0, sumLists = 0;
    for (int p = 0; p < n; ++p) {
      Result a, b;
      if (rep % 2 == 0) {
        a = Fill(kPatterns[p], true);
        b = Fill(kPatterns[p], false);
      } else {
        b = Fill(kPatterns[p], false);
        a = Fill(kPatterns[p], true);
      }
      fullMs[p].push_back(a.cpuMs);
      listsMs[p].push_back(b.cpuMs);
      ratio[p].push_back(a.cpuMs / b.cpuMs);
      gaps[p].push_back(b.gapMs);
      sumFull += a.cpuMs;
      sumLists += b.cpuMs;
      listsCpu += b.cpuMs;
      dispatchCpu += b.dispatchMs;
      shown[p] = b;
      if (a.texts != b.texts || a.indices != b.indices || a.store != b.store || a.attempts != b.attempts) {
        ++differ;
        std::printf("pattern %d: the two scans filled differently (%d/%d placed)\n", p + 1, a.placed, b.placed);
      }
    }
    fillRatios.push_back(sumFull / sumLists);
  }
  int sampleRounds = 0;
  while (paintsampler::rings.load() < kPaintSamples && sampleRounds < kMaxSampleRounds) {
    for (int p = 0; p < n; ++p) Fill(kPatterns[p], false);
    ++sampleRounds;
  }
  std::printf("painting sampled over %d more rounds of the fills by length\n", sampleRounds);
  // One more round of the fills, timing what the window does in them.
  double timedMs = 0;
  TimeEvents = true;
  for (int p = 0; p < n; ++p) timedMs += Fill(kPatterns[p], false).ms;
  TimeEvents = false;
  std::printf("in %.0f ms of fills:\n", timedMs);
  for (const auto& [what, spent] : app.spent) std::printf("  %s: %.1f ms (%d)\n", what.c_str(), spent.first, spent.second);

  double longestGap = 0;
  for (int p = 0; p < n; ++p) {
    const double gap = Median(gaps[p]);
    longestGap = std::max(longestGap, gap);
    PreparePattern(kPatterns[p]);
    std::printf("pattern %d: %d words, %d placed, %d attempts: processor time %.1f ms over every entry, %.1f ms "
                "by length (ratio %.2f), longest gap %.1f ms\n",
                p + 1, WordCount, shown[p].placed, shown[p].attempts, Median(fullMs[p]), Median(listsMs[p]),
                Median(ratio[p]), gap);
  }
  const double fillRatio = Median(fillRatios);
  std::printf("fill scan speed-up of %d rounds: median %.2f, range %.2f to %.2f\n", kRepeats, fillRatio,
              *std::min_element(fillRatios.begin(), fillRatios.end()),
              *std::max_element(fillRatios.begin(), fillRatios.end()));
  std::printf("fills that differ between the two scans: %d of %d (target = 0)\n", differ, kRepeats * n);

  // A full store of 16384 entries made from the starter entries, the later
  // rounds with a numbered clue, written by the program's own save.
  for (int i = 1; i <= kDictCapacity; ++i) {
    int round = (i - 1) / SavedCount;
    const Str128& e = Saved[(i - 1) % SavedCount + 1];
    DictEntries[i] = round == 0 ? e.str() : Cat(e, " ", IntToStr(round));
  }
  DictCount = kDictCapacity;
  DictFileName = "big.dct";
  SaveDictionary();
  std::vector<double> loadOn, loadOff, loadRatios, loadCpuRatios, loadGaps;
  for (int rep = 0; rep < kLoadRepeats; ++rep) {
    Result a = Load(true);
    Result b = Load(false);
    loadOn.push_back(a.ms);
    loadOff.push_back(b.ms);
    loadRatios.push_back(a.ms / b.ms);
    loadCpuRatios.push_back(a.cpuMs / b.cpuMs);
    loadGaps.push_back(a.gapMs);
  }
  const double loadRatio = Median(loadRatios);
  std::printf("load of %d entries (%lld bytes): %.1f ms, dispatch off %.1f ms (ratio %.2f, by processor time "
              "%.2f), longest gap %.1f ms\n",
              DictCount, static_cast<long long>(QFile(start.path() + "/data/big.dct").size()), Median(loadOn),
              Median(loadOff), loadRatio, Median(loadCpuRatios), Median(loadGaps));
  longestGap = std::max(longestGap, Median(loadGaps));

  double fullTotal = 0, listsTotal = 0;
  for (int p = 0; p < n; ++p) {
    fullTotal += Median(fullMs[p]);
    listsTotal += Median(listsMs[p]);
  }
  std::printf("fill scan speed-up: %.2f, %.1f ms of processor time over every entry, %.1f ms by length "
              "(target >= 5)\n",
              fillRatio, fullTotal, listsTotal);
  std::printf("fill dispatch share: %.1f %% (target <= 5)\n", 100.0 * dispatchCpu / listsCpu);
  std::printf("fill painting share: %.1f %% of %ld samples (target <= 10)\n", paintsampler::Share(),
              paintsampler::rings.load());
  std::printf("load dispatch ratio: %.2f (target <= 1.50)\n", loadRatio);
  std::printf("longest dispatch gap: %.1f ms (target <= 20)\n", longestGap);
  delete Form1;
  return differ == 0 ? 0 : 1;
}

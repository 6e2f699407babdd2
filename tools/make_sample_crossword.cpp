// Makes the sample crossword assets/data/1.vk that the first start shows.
//
//   build/release/make_sample_crossword [SEED [FOLDER]]
//
// It does what a user does on a fresh copy of the shipped start folder
// (assets/, or FOLDER, a start folder made elsewhere by the other tools):
// starts the program (settings from the shipped vk.dat), builds (F5) on the
// opening window until a build completes, saves (F2) and accepts the name
// that the save dialog proposes, 1.vk. The pattern seeds are fixed (from
// SEED on, 1 when none is given), so the file is made again byte for byte.
// The file is then copied into the folder's data/ and checked by a first
// start on another fresh copy.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "construction/build.h"
#include "construction/generate.h"
#include "files/crosswordfile.h"
#include "face/drawing.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxBuilds = 100;

// The start folder the sample is made from and written to. Absolute, taken
// once: the program changes the current folder, and the compiler may name
// this file relative to the build folder.
std::string g_startFolder;

std::string ShippedStartFolder() {
  std::string here = __FILE__;  // .../tools/make_sample_crossword.cpp
  return fs::absolute(here.substr(0, here.rfind("/tools/")) + "/assets").lexically_normal().string();
}

// A copy of the start folder without its crosswords, as on a first
// start before the sample existed.
bool FreshStartFolder(const QTemporaryDir& dir, bool keepCrosswords) {
  std::error_code err;
  fs::copy(g_startFolder, dir.path().toStdString(), fs::copy_options::recursive, err);
  if (err) {
    std::fprintf(stderr, "cannot copy assets: %s\n", err.message().c_str());
    return false;
  }
  if (!keepCrosswords)
    for (const auto& e : fs::directory_iterator(dir.path().toStdString() + "/data"))
      if (e.path().extension() == ".vk") fs::remove(e.path());
  ChDir(Utf8ToCp1251(dir.path().toStdString()));
  return true;
}

// Answers the modal windows as the user would: OK to every message box (the
// texts are kept), and the save dialog accepted with the name it proposes
// when that is `name` in `folder`, else cancelled.
class Answerer {
 public:
  Answerer(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  std::vector<std::string> Boxes;  // UTF-8
  bool Saved = false;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_) return;
    last_ = w;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      Boxes.push_back(box->text().toStdString());
      box->accept();
    } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
      auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
      const QString proposed = edit ? edit->text() : QString();
      if (dlg->acceptMode() != QFileDialog::AcceptSave || proposed != name_ ||
          QDir(dlg->directory()).canonicalPath() != QDir(folder_).canonicalPath()) {
        std::fprintf(stderr, "unexpected file dialog: %s in %s\n", proposed.toUtf8().constData(),
                     dlg->directory().path().toUtf8().constData());
        dlg->reject();
        return;
      }
      Saved = true;
      QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    }
  }
  QString folder_, name_;
  QTimer timer_;
  QPointer<QWidget> last_;
};

// The program's start: the main window created, shown and laid out on its
// opening size.
void StartProgram() {
  Form1 = new TForm1;
  Guard([] { Form1->FormCreate(); });  // as the program block runs it
  Form1->Show();
  QApplication::processEvents();
  Form1->FormResize();
}

// The crossword as it stood on the field when it was saved.
struct Sample {
  int words = 0;
  std::vector<std::string> answers, clues;  // Windows-1251
};

// Builds until a crossword is complete, saves it as data/1.vk through the
// save dialog and copies it into assets/data.
bool MakeAndSave(std::uint32_t seed, Sample& sample) {
  QTemporaryDir start;
  if (!FreshStartFolder(start, false)) return false;
  const QString data = start.path() + "/data";
  Answerer answer(data, "1.vk");
  StartProgram();  // "Нет файла 0.vk": there is no crossword yet
  DrawEmptyField();
  if (FieldCols != 21) {
    std::fprintf(stderr, "opening field is %d cells, not 21\n", FieldCols);
    return false;
  }
  std::printf("settings: MaxFillTries %d, MinCells %d, dictionary %s\n", MaxFillTries, MinCells,
              Cp1251ToUtf8(DictFileName).c_str());

  PatternSeed = seed;
  int builds = 0;
  while (HasCrossword != 1 && builds < kMaxBuilds) {
    ++builds;
    BuildNewCrossword();
  }
  if (HasCrossword != 1) {
    std::fprintf(stderr, "no complete crossword in %d builds\n", kMaxBuilds);
    return false;
  }
  sample.words = WordCount;
  for (int k = 1; k <= WordCount; ++k) {
    sample.answers.push_back(WordText[k].str());
    sample.clues.push_back(Form1->Grid1.Cells(1, k - 1));
  }
  std::printf("seed %u: complete at build %d: %s\n", seed, builds, Cp1251ToUtf8(Form1->Caption()).c_str());

  SaveCrossword();
  const std::string made = data.toStdString() + "/1.vk";
  delete Form1;
  Form1 = nullptr;
  if (!answer.Saved || !fs::exists(made)) {
    std::fprintf(stderr, "the save did not write data/1.vk\n");
    return false;
  }
  const std::string target = g_startFolder + "/data/1.vk";
  fs::copy_file(made, target, fs::copy_options::overwrite_existing);
  std::printf("%s: %lld bytes\n", target.c_str(), static_cast<long long>(fs::file_size(target)));
  return true;
}

// A first start on a fresh copy of the start folder shows the sample.
bool CheckFirstStart(const Sample& sample) {
  QTemporaryDir start;
  if (!FreshStartFolder(start, true)) return false;
  Answerer answer(start.path() + "/data", "");
  StartProgram();
  const std::string caption = Cp1251ToUtf8(Form1->Caption());
  bool same = WordCount == sample.words && answer.Boxes.empty();
  for (int k = 1; same && k <= sample.words; ++k)
    same = WordText[k].str() == sample.answers[k - 1] && Form1->Grid1.Cells(1, k - 1) == sample.clues[k - 1];
  delete Form1;
  Form1 = nullptr;
  std::printf("first start: %s\n", caption.c_str());
  for (const std::string& b : answer.Boxes) std::printf("message: %s\n", b.c_str());
  if (caption != "Кроссворд из файла 1.vk " + std::to_string(sample.words) + " сл" || !same) {
    std::fprintf(stderr, "the first start does not show the crossword that was saved\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VELKOR_NO_SOUND", "1");
  QApplication app(argc, argv);
  Application.Title = "Velkor";
  // Taken before any change of the current folder.
  g_startFolder = argc > 2 ? fs::absolute(argv[2]).lexically_normal().string() : ShippedStartFolder();
  const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1;
  if (seed == 0) {
    std::fprintf(stderr, "SEED must not be 0 (0 seeds from the clock)\n");
    return 2;
  }
  Sample sample;
  if (!MakeAndSave(seed, sample) || !CheckFirstStart(sample)) return 1;
  return 0;
}

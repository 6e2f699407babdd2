// The include rule of the layers (ARCHITECTURE.md): a file of the program
// includes headers of its own folder and of the folders below it in the
// chain, never of one above it; only the platform layer, main() and the
// start-up sequence include Qt headers, and only the platform layer talks
// to the X server. The test reads every source file of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

// The chain from the bottom up: a folder may include its own headers and
// those of the folders before it.
const std::vector<std::string> kLayers = {"platform", "shared",       "face",       "dictionary",
                                          "construction", "files", "mainwindow", "app"};

int Rank(const std::string& folder) {
  for (std::size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == folder) return static_cast<int>(i);
  return -1;
}

bool QtMayBeIncluded(const std::string& file) {
  return file.starts_with("platform/") || file.starts_with("app/") || file == "mainwindow/program.cpp";
}

// What is wrong with one line of `file` (a path relative to the source
// folder), or an empty string when nothing is.
std::string Fault(const std::string& file, const std::string& line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line.compare(hash, 1, "#") != 0) return "";
  const std::size_t word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return "";
  const std::size_t open = line.find_first_of("\"<", word + 7);
  if (open == std::string::npos) return "";
  const std::size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
  if (close == std::string::npos) return "";
  const std::string header = line.substr(open + 1, close - open - 1);
  const std::string folder = file.substr(0, file.find('/'));
  if (line[open] == '<') {
    if (header.starts_with("Q") && !QtMayBeIncluded(file)) return "a Qt header outside the platform layer";
    if ((header.starts_with("xcb/") || header.starts_with("X11/")) && folder != "platform")
      return "an X11 header outside the platform layer";
    return "";
  }
  const std::size_t slash = header.find('/');
  if (slash == std::string::npos) return "a header named without its folder";
  const int to = Rank(header.substr(0, slash));
  if (to < 0) return "a header outside the program's folders";
  if (to > Rank(folder)) return "a header of " + header.substr(0, slash) + ", a layer above " + folder;
  return "";
}

TEST(IncludeRule, JudgesEachKindOfInclude) {
  struct Case {
    const char* file;
    const char* line;
    bool fault;
  };
  const Case cases[] = {
      {"dictionary/dictfile.cpp", "#include \"dictionary/dictfile.h\"", false},  // own folder
      {"dictionary/dictfile.cpp", "#include \"face/vk1u1_4.h\"", false},         // below
      {"dictionary/dictfile.cpp", "#  include \"shared/um.h\"", false},
      {"dictionary/dictfile.cpp", "#include \"construction/fill.h\"", true},  // above
      {"face/drawing.cpp", "#include \"mainwindow/solving.h\"", true},
      {"platform/rtl.cpp", "#include \"shared/um.h\"", true},
      {"mainwindow/commands.cpp", "#include \"app/main.h\"", true},
      {"app/main.cpp", "#include \"mainwindow/program.h\"", false},
      {"files/export.cpp", "#include \"tests/support/support.h\"", true},  // not a layer
      {"files/export.cpp", "#include \"export.h\"", true},
      {"files/export.cpp", "#include <QImage>", true},
      {"shared/um.h", "#include <QtGui/qimage.h>", true},
      {"mainwindow/commands.cpp", "#include <QApplication>", true},
      {"mainwindow/program.cpp", "#include <QApplication>", false},
      {"app/main.cpp", "#include <QApplication>", false},
      {"platform/canvas.cpp", "#include <QPainter>", false},
      {"face/drawing.cpp", "#include <xcb/xcb.h>", true},
      {"platform/forms.cpp", "#include <xcb/xcb.h>", false},
      {"face/drawing.cpp", "#include <string>", false},
      {"face/drawing.cpp", "// #include \"mainwindow/solving.h\"", false},  // a comment
  };
  for (const Case& c : cases)
    EXPECT_EQ(!Fault(c.file, c.line).empty(), c.fault) << c.file << ": " << c.line;
}

TEST(IncludeRule, HoldsInEveryFileOfTheProgram) {
  namespace fs = std::filesystem;
  const fs::path root = SourceDir();
  int files = 0;
  for (const std::string& folder : kLayers) {
    ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
    for (const fs::directory_entry& e : fs::directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      const std::string file = folder + "/" + e.path().filename().string();
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        const std::string fault = Fault(file, line);
        EXPECT_TRUE(fault.empty()) << file << ":" << n << " includes " << fault << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 0) << "no source files under " << root;
}

}  // namespace

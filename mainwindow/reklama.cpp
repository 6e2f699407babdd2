// The advertisement list rek/rek.dat and the advertisement for the selected
// word. Each line of the list is a comment ("{" first) or an entry: columns
// 1 to 12 the file field (the name up to its first blank), columns 13 to 76
// the keys, each closed by "!".
#include "mainwindow/reklama.h"

#include "face/vk1u1_4.h"
#include "shared/um.h"

namespace {

constexpr std::size_t kFileField = 12;
constexpr std::size_t kKeyField = 64;

// Whether one of the keys of an entry is found in the match text: a blank
// followed by the key, anywhere, so a key matches the beginning of a word
// of the clue but never the answer that opens the text. Only keys closed by
// "!" count: a list cut short, or trailing blanks after its last "!", would
// otherwise give an empty key that every text holds. After each key the
// rest of the list must still hold 4 characters for the next to be tried.
bool KeysMatch(std::string_view keys, std::string_view text) {
  std::string_view rest = keys;
  for (;;) {
    const std::size_t bang = rest.find('!');
    if (bang == std::string_view::npos) return false;
    if (text.find(Cat(" ", rest.substr(0, bang))) != std::string_view::npos) return true;
    rest = rest.substr(bang + 1);
    if (rest.size() < 4) return false;
  }
}

// The number of a page name: the characters from the second one up to the
// first full stop, read as a number.
std::uint32_t PageNumber(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot < 1) return 0;
  return TextToNumber(name.substr(1, dot - 1));
}

}  // namespace

// Read once at start-up. Empty lines are skipped like comments (an entry
// without name and keys could only fail); entries after the 128th are
// ignored.
void LoadAdverts() {
  ChDir(Cat(StartDir, "/rek"));
  TextFile f;
  f.Assign("rek.dat");
  f.Reset();
  int n = 0;
  while (n < kAdCapacity && !f.Eof()) {
    const Str255 line = f.ReadLn();
    if (line.empty() || line[0] == '{') continue;
    ++n;
    AdFiles[n] = line.view().substr(0, kFileField);
    AdKeys[n] = line.size() > kFileField ? line.view().substr(kFileField, kKeyField) : "";
  }
  f.Close();
  AdCount = static_cast<Byte>(n);
  ChDir(StartDir);
}

void ShowAdvertForWord(int row) {
  const int k = row + 1;
  const Str255 text = Cat(k < kWordSlots ? WordText[k].view() : "", " ", Form1->Grid1.Cells(1, row));
  int n = 1;
  while (n <= AdCount && !KeysMatch(AdKeys[n], text)) ++n;
  if (n > AdCount) {
    if (Form3) Form3->Hide();
    return;
  }
  Form3->SetCaption("");
  ChDir(Cat(StartDir, "/rek"));
  // The name ends at the first blank of the file field; a field of twelve
  // characters without a blank is taken whole.
  const std::string_view field = AdFiles[n].view();
  const std::string name(field.substr(0, field.find(' ')));
  const std::string_view ending = std::string_view(name).substr(name.size() < 3 ? 0 : name.size() - 3);
  if (ending == "mpg") {
    PlayMediaFile(name);
  } else if (ending == "htm") {
    const std::uint32_t page = PageNumber(name);
    if (page >= 200 && page <= 209) ShellOpen(Cat("r", IntToStr(page), ".htm"));
  } else {
    Form3->Image1.LoadFromFile(name);
    // A picture shown goes to the end, so entries with the same key take
    // turns.
    const ShortString<12> file = AdFiles[n];
    const Str128 keys = AdKeys[n];
    for (int i = n; i < AdCount; ++i) {
      AdFiles[i] = AdFiles[i + 1];
      AdKeys[i] = AdKeys[i + 1];
    }
    AdFiles[AdCount] = file;
    AdKeys[AdCount] = keys;
    Form3->Show();
  }
  Form1->Grid1.SetFocus();
}

void PlayMediaFile(std::string_view name) {
  TMediaPlayer& player = Form1->MediaPlayer1;
  player.FileName = std::string(name);
  player.Open();
  player.Play();
  ChDir(StartDir);
}

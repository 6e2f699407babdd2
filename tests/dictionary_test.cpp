// The dictionary store and its file: the character code, loading, saving and
// the mends for failing or oversized files.
#include <gtest/gtest.h>

#include <QDir>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "shared/charcode.h"
#include "dictionary/dictfile.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

// Encodes entries as a dictionary file: each entry, an end code, and the
// closing end code.
std::string Encode(const std::vector<std::string>& entries, bool closing = true) {
  std::string out;
  for (const auto& e : entries) {
    for (char c : e) out.push_back(static_cast<char>(EncodeChar(c)));
    out.push_back(static_cast<char>(kEndCode));
  }
  if (closing) out.push_back(static_cast<char>(kEndCode));
  return out;
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(W("слово ") + std::to_string(i));
  return v;
}

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DictFileName = "t.dct";
    DictCount = 0;
    DictLoaded = 0;
    DictModified = 0;
    DictEntriesLeftOut = 0;
    DictEntriesCut = 0;
    DictFileDamaged = 0;
    Filling = 0;
  }
  // Loads data/t.dct, pressing OK in every message box; returns their texts.
  std::vector<std::string> Load() {
    ModalAnswerer answer;
    for (int i = 0; i < 3; ++i) answer.Press("OK");
    LoadDictionary();
    return answer.Texts;
  }
  ScratchFolder dir;
};

TEST(CharCode, AlphabetRules) {
  std::set<int> low7;
  int symbols = 0;
  for (int c = 0; c < 256; ++c) {
    std::uint8_t code = EncodeChar(static_cast<char>(c));
    if (code == kOutsideCode) continue;
    ++symbols;
    EXPECT_NE(code, kEndCode);
    EXPECT_TRUE(low7.insert(code & 0x7F).second) << "two symbols share low seven bits";
    EXPECT_EQ(DecodeCode(code), c);
  }
  EXPECT_EQ(symbols, kAlphabetSize);
  EXPECT_EQ(DecodeCode(kOutsideCode), -1);
  EXPECT_EQ(DecodeCode(kEndCode), -1);
  // No markup characters, so nothing from a data file can open a tag.
  for (char c : std::string("<>&\"")) EXPECT_EQ(EncodeChar(c), kOutsideCode) << c;
  for (const char* s : {"а", "я", "А", "Я", " ", "0", "9", ",", "."})
    EXPECT_NE(EncodeChar(W(s)[0]), kOutsideCode) << s;
  EXPECT_EQ(EncodeChar(W("ё")[0]), kOutsideCode);
}

// Bytes from their hex digits.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Every symbol of the data-file code in code order, from code 1 on: the
// codes that the shipped dictionary and every file already written carry.
const char kSymbolsInCodeOrder[] =
    " абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ0123456789.,-!?()";

// Entries of the starter dictionary as it first shipped (its first, second
// and fifth), byte for byte, with the text read off their hex dump by hand:
// the dictionaries users have rely on these codes.
struct ShippedEntry {
  const char* hex;
  const char* text;  // UTF-8
};
const ShippedEntry kShippedEntries[] = {
    {"041d13141d141e012f0213141d141e4d01041d131415060a141e13214d010f02131415060a141e1321",
     "выстыть Настыть, выстудиться, настудиться"},
    {"090f020f0a210133040706070f0a21", "знания Сведения"},
    {"11101704020d1e03020137040213141004131404104d0103021704020d1e131404104d0113020e101704020d1e131404104d0113"
     "020e100410131704020d070f0a074d011904020f131404104d01120a1310040c024d01031202040206024d0116020f160212100f"
     "131404104d01051012061013141e",
     "похвальба Хвастовство, бахвальство, самохвальство, самовосхваление, чванство, рисовка, бравада, "
     "фанфаронство, гордость"},
};

TEST_F(DictionaryTest, ShippedEntriesReadAsWritten) {
  std::string file;
  for (const ShippedEntry& e : kShippedEntries) file += FromHex(e.hex) + std::string(1, '\0');
  file.push_back('\0');
  dir.Write("data/t.dct", file);
  Load();
  ASSERT_EQ(DictCount, std::size(kShippedEntries));
  for (int i = 1; i <= DictCount; ++i) EXPECT_EQ(FromCodePage1251(DictEntries[i]), kShippedEntries[i - 1].text) << i;
  // Written back, the same bytes.
  SaveDictionary();
  EXPECT_EQ(dir.Read("data/t.dct"), file);
}

TEST_F(DictionaryTest, EveryCodeReadsItsSymbol) {
  std::string codes;
  for (int code = 1; code <= kAlphabetSize; ++code) codes.push_back(static_cast<char>(code));
  const std::string file = codes + std::string(2, '\0');
  dir.Write("data/t.dct", file);
  Load();
  ASSERT_EQ(DictCount, 1);
  EXPECT_EQ(FromCodePage1251(DictEntries[1]), kSymbolsInCodeOrder);
  SaveDictionary();
  EXPECT_EQ(dir.Read("data/t.dct"), file);
}

TEST_F(DictionaryTest, OnlyEndCodeIsEmptyDictionary) {
  dir.Write("data/t.dct", std::string(1, '\0'));
  auto texts = Load();
  EXPECT_EQ(DictCount, 0);
  EXPECT_EQ(DictLoaded, 1);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "В словаре всего 0 слов");
  EXPECT_EQ(U(Form1->Label6.Caption()), "Словарь t.dct 0 сл");
  EXPECT_FALSE(Form1->ProgressBar1.Visible());
}

TEST_F(DictionaryTest, SmallDictionaryMessageAt4999Not5000) {
  struct Case { int entries; bool message; } cases[] = {{4999, true}, {5000, false}};
  for (const auto& c : cases) {
    dir.Write("data/t.dct", Encode(Numbered(c.entries)));
    auto texts = Load();
    EXPECT_EQ(DictCount, c.entries);
    EXPECT_EQ(texts.size(), c.message ? 1u : 0u) << c.entries;
    EXPECT_EQ(DictEntries[c.entries], Numbered(c.entries).back());
  }
}

TEST_F(DictionaryTest, DecodingRules) {
  std::string longEntry(300, W("ж")[0]);
  std::string bytes;
  // An entry of 300 characters: cut to 128.
  bytes += Encode({longEntry}, false);
  // Outside code repeats the previous character; a high bit is ignored.
  bytes += std::string{static_cast<char>(EncodeChar(W("к")[0])), static_cast<char>(kOutsideCode),
                       static_cast<char>(EncodeChar(W("т")[0]) | 0x80), '\0'};
  bytes += Encode({W("кот мяу")}, false);
  bytes += std::string(1, '\0');
  bytes += Encode({W("после конца")});
  dir.Write("data/t.dct", bytes);
  Load();
  ASSERT_EQ(DictCount, 3);
  EXPECT_EQ(DictEntries[1].size(), 128u);
  EXPECT_EQ(DictEntries[1].str(), longEntry.substr(0, 128));
  EXPECT_EQ(U(DictEntries[2]), "ккт");
  EXPECT_EQ(U(DictEntries[3]), "кот мяу");
}

TEST_F(DictionaryTest, RepeatBeforeAnyCharacterAddsNothing) {
  std::string bytes{static_cast<char>(kOutsideCode), static_cast<char>(EncodeChar(W("д")[0])), '\0', '\0'};
  dir.Write("data/t.dct", bytes);
  Load();
  ASSERT_EQ(DictCount, 1);
  EXPECT_EQ(U(DictEntries[1]), "д");
}

TEST_F(DictionaryTest, MissingEndCodes) {
  // Entries closed by an end code stay; an open last entry is dropped.
  std::string bytes = Encode({W("один а"), W("два б")}, false) + Encode({W("три")}, false);
  bytes.pop_back();
  dir.Write("data/t.dct", bytes);
  Load();
  EXPECT_EQ(DictCount, 2);
  dir.Write("data/t.dct", "");
  Load();
  EXPECT_EQ(DictCount, 0);
}

TEST_F(DictionaryTest, ProgressRoundsHalfToEven) {
  // 1024 bytes: after 64 bytes 62.5 gives 62, after 192 bytes 187.5 gives 188.
  std::string bytes;
  while (bytes.size() < 1022) bytes += Encode({W("аб в")}, false);
  bytes.resize(1023, static_cast<char>(EncodeChar(' ')));
  bytes.push_back('\0');
  ASSERT_EQ(bytes.size(), 1024u);
  dir.Write("data/t.dct", bytes);
  std::vector<int> seen;  // the position after each byte
  Form1->ProgressBar1.OnPositionSet = [&](int v) { seen.push_back(v); };
  Load();
  Form1->ProgressBar1.OnPositionSet = nullptr;
  ASSERT_EQ(seen.size(), 1024u);
  EXPECT_EQ(seen[63], 62);
  EXPECT_EQ(seen[191], 188);
  EXPECT_EQ(seen.back(), 1000);
}

TEST_F(DictionaryTest, SaveRoundTripAndEmptySave) {
  DictCount = 0;
  SaveDictionary();
  EXPECT_EQ(dir.Read("data/t.dct"), std::string(1, '\0'));
  EXPECT_EQ(U(Form1->Caption()), "Выгрузка словаря..");
  EXPECT_EQ(U(GetCurrentDir()), dir.Data());

  const char* entries[] = {"кот Домашнее животное", "пёс Друг <человека>", "дом Жилище, 5 комнат!"};
  DictCount = 3;
  for (int i = 0; i < 3; ++i) DictEntries[i + 1] = W(entries[i]);
  SaveDictionary();
  Load();
  ASSERT_EQ(DictCount, 3);
  EXPECT_EQ(U(DictEntries[1]), "кот Домашнее животное");
  // ё and < > are outside: each reads back as the character before it.
  EXPECT_EQ(U(DictEntries[2]), "ппс Друг  человекаа");
  EXPECT_EQ(U(DictEntries[3]), "дом Жилище, 5 комнат!");
}

TEST_F(DictionaryTest, EmptyEntryEndsTheSavedDictionary) {
  DictCount = 3;
  DictEntries[1] = W("аа б");
  DictEntries[2] = "";
  DictEntries[3] = W("вв г");
  SaveDictionary();
  Load();
  EXPECT_EQ(DictCount, 1);
}

TEST_F(DictionaryTest, FailedSaveKeepsOldFile) {
  const std::string old = Encode({W("кот мяу")});
  dir.Write("data/t.dct", old);
  DictCount = 1;
  DictEntries[1] = W("пёс гав");
  {
    FileSizeLimit limit(5);  // the new file cannot be written whole
    EXPECT_THROW(SaveDictionary(), EInOutError);
  }
  EXPECT_EQ(dir.Read("data/t.dct"), old);
  EXPECT_TRUE(NamesEndingWith(dir.Data(), ".tmp~").empty());
}

TEST_F(DictionaryTest, FailedLoadKeepsStore) {
  DictCount = 2;
  DictEntries[1] = W("аа б");
  DictEntries[2] = W("вв г");
  DictModified = 1;
  DictFileName = "missing.dct";
  try {
    LoadDictionary();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_EQ(DictCount, 2);
  EXPECT_EQ(U(DictEntries[1]), "аа б");
  EXPECT_EQ(DictModified, 0);
  EXPECT_EQ(DictLoaded, 0);
}

TEST_F(DictionaryTest, FailurePartWayKeepsStore) {
  DictCount = 2;
  DictEntries[1] = W("аа б");
  DictEntries[2] = W("вв г");
  dir.Write("data/t.dct", Encode(Numbered(50)));
  // A read error after 100 bytes, raised from inside the load.
  int bytes = 0;
  Form1->ProgressBar1.OnPositionSet = [&](int) {
    if (++bytes == 100) throw EInOutError(100);
  };
  EXPECT_THROW(LoadDictionary(), EInOutError);
  Form1->ProgressBar1.OnPositionSet = nullptr;
  EXPECT_EQ(DictCount, 2);
  EXPECT_EQ(U(DictEntries[1]), "аа б");
  EXPECT_EQ(U(DictEntries[2]), "вв г");
  EXPECT_EQ(DictLoaded, 0);
  // The next load is not refused as if the failed one still ran.
  Load();
  EXPECT_EQ(DictCount, 50);
}

TEST_F(DictionaryTest, EmptyNameGivesClearMessage) {
  DictFileName = "";
  DictCount = 1;
  try {
    LoadDictionary();
    FAIL() << "no error";
  } catch (const EProgramError& e) {
    EXPECT_NE(U(e.what()).find("Словарь не выбран"), std::string::npos);
  }
  EXPECT_EQ(DictCount, 1);
}

TEST_F(DictionaryTest, MoreThanCapacityLoadsFirst16384) {
  dir.Write("data/t.dct", Encode(Numbered(kDictCapacity + 5)));
  auto texts = Load();
  EXPECT_EQ(DictCount, kDictCapacity);
  EXPECT_EQ(DictEntries[kDictCapacity], Numbered(kDictCapacity).back());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("16384"), std::string::npos);
}

// A file that the store cannot hold as it is: entries past its capacity
// (one is enough), an entry longer than 128 characters (written by hand or
// by another program), a file cut off before its end mark. The load says
// so; the close asks before it writes the store over the file, and only OK
// goes on: Cancel, Enter and Esc leave the file byte for byte.
TEST_F(DictionaryTest, StoreThatDoesNotHoldItsFileAsksBeforeASave) {
  const std::string longEntry = W("длинное ") + std::string(210, W("д")[0]);  // 218 characters
  ASSERT_EQ(longEntry.size(), 218u);
  // Beside it, entries of 128 characters (they fit) and of 129 (cut too).
  std::vector<std::string> withLong = Numbered(3);
  withLong.insert(withLong.begin() + 1, longEntry);
  withLong.push_back(longEntry.substr(0, 128));
  withLong.push_back(longEntry.substr(0, 129));
  std::vector<std::string> withLongCut = withLong;
  withLongCut[1] = longEntry.substr(0, 128);
  withLongCut.back() = longEntry.substr(0, 128);
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> loadTexts;  // after the message of a small dictionary
    std::string question;
    std::string savedOnOk;
  } cases[] = {
      {"16385 entries", Encode(Numbered(kDictCapacity + 1)),
       {"В файле словаря больше 16384 слов: загружены первые 16384"},
       "В файле словаря t.dct 16385 слов, а в памяти помещаются только 16384. Если сохранить словарь, файл "
       "потеряет 1 слов. Сохранить?",
       Encode(Numbered(kDictCapacity))},
      {"an entry of 218 characters", Encode(withLong),
       {"В файле словаря 2 слов длиннее 128 знаков: они загружены обрезанными", "В словаре всего 6 слов"},
       "В файле словаря t.dct 2 слов длиннее 128 знаков. Если сохранить словарь, они останутся в файле "
       "обрезанными. Сохранить?",
       Encode(withLongCut)},
      {"no end mark", Encode(Numbered(3), false),
       {"Файл словаря t.dct повреждён: он обрывается, не дойдя до своего конца. Из него прочитано 3 слов",
        "В словаре всего 3 слов"},
       "Файл словаря t.dct повреждён, и из него прочитано 3 слов. Если сохранить словарь, в файле останутся "
       "только они. Сохранить?",
       Encode(Numbered(3))},
      {"cut off inside an entry", Encode(Numbered(3)).substr(0, Encode(Numbered(2)).size() + 4),
       {"Файл словаря t.dct повреждён: он обрывается, не дойдя до своего конца. Из него прочитано 2 слов",
        "В словаре всего 2 слов"},
       "Файл словаря t.dct повреждён, и из него прочитано 2 слов. Если сохранить словарь, в файле останутся "
       "только они. Сохранить?",
       Encode(Numbered(2))},
  };
  struct Answer {
    const char* what;
    int key;  // 0: press the button
    const char* button;
    bool saves;
  } answers[] = {
      {"Cancel", 0, "Cancel", false},
      {"Enter", Qt::Key_Return, nullptr, false},
      {"Esc", Qt::Key_Escape, nullptr, false},
      {"OK", 0, "OK", true},
  };
  for (const Case& c : cases) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(c.what) + ", " + a.what);
      dir.Write("data/t.dct", c.file);
      EXPECT_EQ(Load(), c.loadTexts);
      DictModified = 1;  // as a fill's rotation leaves it
      ModalAnswerer answer;
      if (a.key) answer.Key(a.key);
      else answer.Press(a.button);
      EXPECT_TRUE(Form1->FormClose());
      ASSERT_EQ(answer.Texts.size(), 1u);
      EXPECT_EQ(answer.Texts[0], c.question);
      EXPECT_EQ(dir.Read("data/t.dct"), a.saves ? c.savedOnOk : c.file);
    }
    // Written with consent, the file holds the store: the next save asks
    // nothing.
    Load();
    DictModified = 1;
    ModalAnswerer none(500);
    EXPECT_TRUE(Form1->FormClose());
    EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
    EXPECT_EQ(dir.Read("data/t.dct"), c.savedOnOk);
  }
}

// A file of more than 16384 entries loads its first 16384; written back it
// would lose the rest, so the close asks first, naming how many entries
// the file would lose. Cancel keeps the file whole; OK cuts it to the
// store. A dictionary that fitted its store is saved without a question.
TEST_F(DictionaryTest, StoreOfALargerFileAsksBeforeCuttingIt) {
  const std::string large = Encode(Numbered(16400));
  struct Case {
    const char* answer;
    std::string file;  // after the close
  } cases[] = {
      {"Cancel", large},
      {"OK", Encode(Numbered(kDictCapacity))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    dir.Write("data/t.dct", large);
    EXPECT_EQ(Load().size(), 1u);  // the message of the entries left out
    ASSERT_EQ(DictCount, kDictCapacity);
    EXPECT_EQ(DictEntriesLeftOut, 16u);
    DictModified = 1;  // as a fill's rotation leaves it
    ModalAnswerer answer;
    answer.Press(c.answer);
    EXPECT_TRUE(Form1->FormClose());
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0],
              "В файле словаря t.dct 16400 слов, а в памяти помещаются только 16384. Если сохранить словарь, "
              "файл потеряет 16 слов. Сохранить?");
    EXPECT_EQ(answer.Titles[0], "Confirm");
    EXPECT_EQ(dir.Read("data/t.dct"), c.file);
  }
  // Cut to the store, the file fits it: the next save asks nothing.
  EXPECT_EQ(DictEntriesLeftOut, 0u);
  dir.Write("data/t.dct", Encode(Numbered(kDictCapacity)));
  Load();
  EXPECT_EQ(DictEntriesLeftOut, 0u);
  DictModified = 1;
  ModalAnswerer none(500);
  EXPECT_TRUE(Form1->FormClose());
  EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
  EXPECT_TRUE(dir.Exists("data/t.dct"));
  DictModified = 0;
}

// The save of a large dictionary, killed at random moments in a child
// process, as a user for whom the data folder refuses new files (the new
// bytes go over the file, its old ones backed up under the user's state
// folder) and for whom it accepts them (a temporary file replaces the
// file). After each kill, and the start's repair of a save cut off, the file
// is the old dictionary or the new one, whole, and loads all its entries.
// Where the tests run as root the child becomes nobody: a folder's mode
// stops no one running as root.
TEST_F(DictionaryTest, KilledSaveLeavesTheOldOrTheNewFileWhole) {
  std::vector<std::string> oldEntries, newEntries;
  for (int i = 0; i < kDictCapacity; ++i)
    oldEntries.push_back(W("слово ") + std::to_string(i) + W(" подсказка к слову номер ") + std::to_string(i));
  // The fill's rotation, and fewer entries: the new file is shorter, so
  // the old one must also be cut where the new bytes end.
  for (int i = 0; i < 16000; ++i) newEntries.push_back(oldEntries[(i + 5000) % 16000]);
  const std::string oldFile = Encode(oldEntries), newFile = Encode(newEntries);
  const uid_t user = ::getuid() == 0 ? 65534 : ::getuid();
  const gid_t group = ::getuid() == 0 ? 65534 : ::getgid();
  const std::string state = dir.Path() + "/state";
  QDir().mkpath(QString::fromStdString(state));
  ASSERT_EQ(::chown(state.c_str(), user, group), 0);
  const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  ASSERT_EQ(::chown(dir.Data().c_str(), user, group), 0);

  // Starts the save in a child, which says when it begins; returns its pid
  // and the read end of its pipe (closed by the child's end).
  auto start = [&](int& fd) {
    int p[2];
    if (::pipe(p) != 0) return pid_t(-1);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(p[0]);
      if (::getuid() == 0 && (::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(3);
      const char go = 'g';
      if (::write(p[1], &go, 1) != 1) ::_exit(4);
      try {
        SaveDictionary();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(p[1]);
    fd = p[0];
    return child;
  };
  // Waits (bounded) for the byte that the child writes as its save begins.
  auto begun = [](int fd) {
    pollfd w{fd, POLLIN, 0};
    char go = 0;
    return ::poll(&w, 1, 20000) == 1 && ::read(fd, &go, 1) == 1 && go == 'g';
  };
  auto prepare = [&] {
    dir.Write("data/t.dct", oldFile);
    ::chown((dir.Data() + "/t.dct").c_str(), user, group);
    DictCount = static_cast<Word>(newEntries.size());
    for (std::size_t i = 0; i < newEntries.size(); ++i) DictEntries[i + 1] = newEntries[i];
    DictEntriesLeftOut = 0;
    DictFileDamaged = 0;
  };

  struct Case {
    const char* folder;
    mode_t mode;
  } cases[] = {{"refuses new files", 0555}, {"accepts new files", 0755}};
  constexpr int kKills = 24;
  const unsigned seed = std::random_device{}();
  std::printf("[ seed     ] %u\n", seed);
  std::mt19937 rng(seed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ASSERT_EQ(::chmod(dir.Data().c_str(), c.mode), 0);
    // One save to its end, as the user: it succeeds, and gives the span in
    // which the kills are spread.
    prepare();
    int fd = -1;
    const pid_t whole = start(fd);
    ASSERT_GT(whole, 0);
    ASSERT_TRUE(begun(fd));
    const auto t0 = std::chrono::steady_clock::now();
    pollfd end{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&end, 1, 60000), 1) << "the save did not end";
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: the save failed, 3: could not become the user";
    ASSERT_EQ(dir.Read("data/t.dct"), newFile);
    EXPECT_TRUE(QDir(QString::fromStdString(state + "/velkor")).entryList(QDir::Files).isEmpty());

    int asOld = 0, asNew = 0, repaired = 0;
    for (int k = 0; k < kKills; ++k) {
      SCOPED_TRACE(k);
      // Spread over the save's span, each at a random place in its share.
      // A save that ends before its kill (this one ran faster than the
      // first) is done again with the kill earlier: every kill lands
      // inside a save.
      double at = (k + std::uniform_real_distribution<double>(0, 1)(rng)) / kKills;
      bool killed = false;
      for (int attempt = 0; attempt < 8 && !killed; ++attempt, at /= 2) {
        prepare();
        const pid_t child = start(fd);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(begun(fd));
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(span.count() * at)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(fd);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      }
      ASSERT_TRUE(killed) << "seed " << seed << ": the save ended before every kill";
      for (const QString& f : QDir(QString::fromStdString(state + "/velkor")).entryList(QDir::Files))
        repaired += f.endsWith(".part") ? 0 : 1;
      RepairAsAStartWould();
      const std::string now = dir.Read("data/t.dct");
      ASSERT_TRUE(now == oldFile || now == newFile)
          << "seed " << seed << ": " << now.size() << " bytes, neither the old file nor the new";
      (now == oldFile ? asOld : asNew)++;
      // The start leaves nothing of the cut-off save behind.
      EXPECT_TRUE(NamesEndingWith(dir.Data(), ".tmp~").empty());
      EXPECT_TRUE(QDir(QString::fromStdString(state + "/velkor")).entryList(QDir::Files).isEmpty());
      ModalAnswerer answer;
      answer.Press("OK");
      LoadDictionary();
      EXPECT_EQ(DictCount, now == oldFile ? oldEntries.size() : newEntries.size());
    }
    std::printf("[ kills    ] folder %s: %d kills inside the save, %d of them after its backup was made; "
                "%d left the old file, %d the new\n",
                c.folder, kKills, repaired, asOld, asNew);
    // The next save, after the start, leaves only the file.
    prepare();
    ASSERT_EQ(::chmod(dir.Data().c_str(), c.mode), 0);
    const pid_t last = start(fd);
    ASSERT_TRUE(begun(fd));
    ASSERT_EQ(::waitpid(last, &status, 0), last);
    ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Read("data/t.dct"), newFile);
    EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files | QDir::Hidden), QStringList{"t.dct"});
    EXPECT_TRUE(QDir(QString::fromStdString(state + "/velkor")).entryList(QDir::Files).isEmpty());
  }
  ::chmod(dir.Data().c_str(), 0755);
  if (savedState.empty()) ::unsetenv("XDG_STATE_HOME");
  else ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  DictModified = 0;
}

TEST_F(DictionaryTest, RandomAndDamagedFilesNeverCrash) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    std::string bytes(rng() % 9000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % (round % 3 == 0 ? 256 : 90));
    if (round % 4 == 1) for (char& c : bytes) if (c == 0) c = 5;  // no end codes at all
    dir.Write("data/t.dct", bytes);
    Load();
    ASSERT_LE(DictCount, kDictCapacity);
    for (int i = 1; i <= DictCount; ++i) ASSERT_LE(DictEntries[i].size(), 128u);
  }
}

}  // namespace

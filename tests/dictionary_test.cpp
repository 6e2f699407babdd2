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
  // A folder in the way of the temporary file makes the save fail.
  QDir().mkpath(QString::fromStdString(dir.Data() + "/t.dct.tmp~"));
  EXPECT_THROW(SaveDictionary(), EInOutError);
  EXPECT_EQ(dir.Read("data/t.dct"), old);
  QDir(QString::fromStdString(dir.Data() + "/t.dct.tmp~")).removeRecursively();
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
  };

  struct Case {
    const char* folder;
    mode_t mode;
  } cases[] = {{"refuses new files", 0555}, {"accepts new files", 0755}};
  constexpr int kKills = 24;
  std::mt19937 rng(std::random_device{}());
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

    int asOld = 0, asNew = 0, beforeTheEnd = 0, repaired = 0;
    for (int k = 0; k < kKills; ++k) {
      SCOPED_TRACE(k);
      prepare();
      const pid_t child = start(fd);
      ASSERT_GT(child, 0);
      ASSERT_TRUE(begun(fd));
      // Spread over the save's span, each at a random place in its share.
      const double at = (k + std::uniform_real_distribution<double>(0, 1)(rng)) / kKills;
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(span.count() * at)));
      ::kill(child, SIGKILL);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ::close(fd);
      beforeTheEnd += WIFSIGNALED(status) ? 1 : 0;
      for (const QString& f : QDir(QString::fromStdString(state + "/velkor")).entryList(QDir::Files))
        repaired += f.endsWith(".part") ? 0 : 1;
      RestoreUnfinishedSaves();  // what the next start does first
      const std::string now = dir.Read("data/t.dct");
      ASSERT_TRUE(now == oldFile || now == newFile) << now.size() << " bytes, neither the old file nor the new";
      (now == oldFile ? asOld : asNew)++;
      ModalAnswerer answer;
      answer.Press("OK");
      LoadDictionary();
      EXPECT_EQ(DictCount, now == oldFile ? oldEntries.size() : newEntries.size());
    }
    std::printf("[ kills    ] folder %s: %d of %d killed before the save ended, %d of them while it wrote over "
                "the file; %d left the old file, %d the new\n",
                c.folder, beforeTheEnd, kKills, repaired, asOld, asNew);
    // Temporary files that the kills left are no obstacle, and the next
    // save takes them away.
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

// The dictionary correction window: finding, adding, correcting and
// deleting entries from its keys and buttons, the labels, and the store
// left alone while a fill or another command's loop runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "construction/fill.h"
#include "construction/slots.h"
#include "shared/charcode.h"
#include "dictionary/diccorr.h"
#include "dictionary/dictfile.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/fixtures.h"
#include "tests/support/support.h"

namespace {

const char* const kNoCurrent = "Нет текущего слова: сначала найдите его (F5, F6) или добавьте (F2)";

class CorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Form5) Form5 = new TForm5;
    DictFileName = "t.dct";
    DictLoaded = 1;
    DictModified = 0;
    DictCurrentIndex = 0;
    DictCurrentEntry.clear();
    Filling = 0;
    HelpTopic = 0;
    Form5->Edit1.SetText("");
    Form5->Edit2.SetText("");
    Activate();
  }
  void TearDown() override { Form5->Hide(); }
  void Activate() {
    // Another window of the program had the focus: coming back from
    // another program's window would activate nothing.
    ShowMainWindow();
    Form5->ShowModeless();
    QApplication::setActiveWindow(Form5->Widget());
    Form5->Edit1.SetFocus();
    Pump(10);
  }
  static void SetStore(const std::vector<const char*>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) DictEntries[i + 1] = W(entries[i]);
    DictCount = static_cast<Word>(entries.size());
  }
  static std::vector<std::string> Store() {
    std::vector<std::string> v;
    for (int i = 1; i <= DictCount; ++i) v.push_back(U(DictEntries[i]));
    return v;
  }
  // A key pressed in the answer field; the window sees it first.
  static void Key(Qt::Key k) { QTest::keyClick(Form5->Edit1.Widget(), k); }
  static void Fields(const char* answer, const char* clue) {
    Form5->Edit1.SetText(W(answer));
    Form5->Edit2.SetText(W(clue));
  }
  static std::string Clue() { return U(Form5->Edit2.Text()); }
  // A dictionary file's bytes for entries given in UTF-8.
  static std::string Encode(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const std::string& e : entries) {
      for (char ch : W(e.c_str())) bytes.push_back(static_cast<char>(EncodeChar(ch)));
      bytes.push_back('\0');
    }
    bytes.push_back('\0');
    return bytes;
  }
  // The entries of a dictionary file, in UTF-8; "?" for a code that is no
  // symbol's.
  static std::vector<std::string> Decode(const std::string& bytes) {
    std::vector<std::string> entries;
    std::string entry;
    for (char b : bytes) {
      if (b == '\0') {
        if (entry.empty()) break;
        entries.push_back(U(entry));
        entry.clear();
        continue;
      }
      const int c = DecodeCode(static_cast<std::uint8_t>(b & 0x7F));
      entry.push_back(c < 0 ? '?' : static_cast<char>(c));
    }
    return entries;
  }
  ScratchFolder dir;
};

TEST_F(CorrectionTest, ActivationSelectsHelpPageAndShowsCount) {
  SetStore({"кот мяу", "дом здание"});
  Activate();
  EXPECT_EQ(HelpTopic, 2);
  EXPECT_EQ(U(Form5->Label1.Caption()), "2 слов");
  dir.Write("pic/vk2.htm", "<html></html>");
  dir.Write("pic/vk.htm", "<html></html>");
  {
    UrlRecorder browser;
    Key(Qt::Key_F1);
    QTest::mouseClick(Form5->SpeedButton1.Widget(), Qt::LeftButton);
    ASSERT_EQ(browser.Urls.size(), 2u);
    for (const QUrl& url : browser.Urls) EXPECT_EQ(url.toLocalFile().toStdString(), dir.Path() + "/pic/vk2.htm");
  }
  // Back in the main window F1 opens the main page.
  ShowMainWindow();
  EXPECT_EQ(HelpTopic, 0);
  UrlRecorder browser;
  PressKey(Qt::Key_F1);
  ASSERT_EQ(browser.Urls.size(), 1u);
  EXPECT_EQ(browser.Urls[0].toLocalFile().toStdString(), dir.Path() + "/pic/vk.htm");
  Form1->Widget()->hide();
}

TEST_F(CorrectionTest, FindFirstThenNext) {
  SetStore({"кот первый", "дом здание", "кот второй", "котёл медный"});
  Fields("кот", "старое");
  Key(Qt::Key_F5);
  EXPECT_EQ(Clue(), "первый");
  EXPECT_EQ(DictCurrentIndex, 1);
  Key(Qt::Key_F6);
  EXPECT_EQ(Clue(), "второй");
  EXPECT_EQ(DictCurrentIndex, 3);
  // No further match: the clue is cleared, the current entry stays.
  Key(Qt::Key_F6);
  EXPECT_EQ(Clue(), "");
  EXPECT_EQ(DictCurrentIndex, 3);
  Key(Qt::Key_F5);
  EXPECT_EQ(DictCurrentIndex, 1);
  EXPECT_EQ(DictModified, 0);
}

// F5 and F6 look for the typed answer as the store spells answers, small
// and with е for ё, and the field then shows that spelling; an answer of a
// dictionary made elsewhere, with capitals or ё, is found too. The search
// takes whole answers only.
TEST_F(CorrectionTest, SearchFoldsAsTheStoreSpellsAnswers) {
  struct Case { const char* typed; int found; const char* shown; } cases[] = {
      {"кот", 1, "кот"},     {"Кот", 1, "кот"},     {"КОТ", 1, "кот"},   {"Дом", 2, "дом"},
      {"ёжик", 3, "ежик"},   {"Ёжик", 3, "ежик"},   {"ЯМА", 4, "яма"},   {"ель", 5, "ель"},
      {"Ёлка", 6, "елка"},   {"Ко", 0, "ко"},       {"кот ", 0, "кот "}, {"котик", 0, "котик"},
      {"первый", 0, "первый"},
  };
  SetStore({"кот первый", "дом здание", "ежик зверь", "яма углубление", "Ель дерево", "ёлка праздник"});
  const char* const clues[] = {"", "первый", "здание", "зверь", "углубление", "дерево", "праздник"};
  for (const Case& c : cases) {
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6}) {
      SCOPED_TRACE(std::string(c.typed) + (key == Qt::Key_F5 ? " F5" : " F6"));
      DictCurrentIndex = 0;
      Fields(c.typed, "старое");
      Key(key);
      EXPECT_EQ(DictCurrentIndex, c.found);
      EXPECT_EQ(Clue(), clues[c.found]);
      EXPECT_EQ(U(Form5->Edit1.Text()), c.shown);
      EXPECT_EQ(DictModified, 0);
    }
  }
  // A character that the code page cannot hold stays in the field as
  // typed: the field is not rewritten, and nothing is found.
  auto* answerField = qobject_cast<QLineEdit*>(Form5->Edit1.Widget());
  ASSERT_TRUE(answerField);
  answerField->setText(QString::fromUtf8("Кот日"));
  DictCurrentIndex = 0;
  Key(Qt::Key_F5);
  EXPECT_EQ(DictCurrentIndex, 0);
  EXPECT_EQ(answerField->text().toStdString(), "Кот日");
  // As a user goes: "Кот" added with a clue is stored as "кот"; "Кот"
  // typed again finds it.
  SetStore({"дом здание"});
  Fields("", "");
  Form5->Edit1.SetFocus();
  TypeText(QString::fromUtf8("Кот"));
  Form5->Edit2.SetFocus();
  TypeText(QString::fromUtf8("Домашний зверь"));
  Key(Qt::Key_F2);
  ASSERT_EQ(Store(), (std::vector<std::string>{"дом здание", "кот Домашний зверь"}));
  Fields("", "");
  DictCurrentIndex = 0;
  Form5->Edit1.SetFocus();
  TypeText(QString::fromUtf8("Кот"));
  Key(Qt::Key_F5);
  EXPECT_EQ(DictCurrentIndex, 2);
  EXPECT_EQ(Clue(), "Домашний зверь");
  EXPECT_EQ(U(Form5->Edit1.Text()), "кот");
}

TEST_F(CorrectionTest, EmptyAnswerFindsEntriesWithoutAnswer) {
  SetStore({"кот мяу", "безпробела", " начало с пробела", "дом здание"});
  Fields("", "");
  Key(Qt::Key_F5);
  EXPECT_EQ(DictCurrentIndex, 2);
  EXPECT_EQ(Clue(), "безпробела");  // no blank: the whole entry
  Key(Qt::Key_F6);
  EXPECT_EQ(DictCurrentIndex, 3);
  EXPECT_EQ(Clue(), "начало с пробела");
  // Nothing to search in an empty dictionary.
  DictCount = 0;
  Form5->Edit2.SetText(W("x"));
  Key(Qt::Key_F5);
  EXPECT_EQ(Clue(), "");
  EXPECT_EQ(DictCurrentIndex, 3);
}

TEST_F(CorrectionTest, AddThenCorrectTheNewEntry) {
  SetStore({"кот мяу", "дом здание", "лес деревья"});
  Fields("дуб", "дерево");
  Key(Qt::Key_F2);
  EXPECT_EQ(Store(), (std::vector<std::string>{"кот мяу", "дом здание", "лес деревья", "дуб дерево"}));
  EXPECT_EQ(DictCurrentIndex, 4);
  EXPECT_EQ(DictModified, 1);
  EXPECT_EQ(U(Form5->Label1.Caption()), "4 слов");
  EXPECT_EQ(U(Form1->Label6.Caption()), "Словарь t.dct 4 сл");
  Fields("дуб", "могучее дерево");
  Key(Qt::Key_F4);
  EXPECT_EQ(Store().back(), "дуб могучее дерево");
  EXPECT_EQ(DictCount, 4);
  // Adding accepts anything: empty fields and an answer already present.
  Fields("", "");
  Key(Qt::Key_F2);
  Fields("кот", "мяу");
  Key(Qt::Key_F2);
  EXPECT_EQ(DictCount, 6);
  EXPECT_EQ(U(DictEntries[5]), " ");
  EXPECT_EQ(U(DictEntries[6]), "кот мяу");
  EXPECT_EQ(U(Form5->Label1.Caption()), "6 слов");
}

// Answers are typed in the main window in small Russian letters: the
// window stores capitals small, as it shows in the field, and refuses a
// character that typing cannot give, naming it, with nothing stored.
TEST_F(CorrectionTest, AnswersAreTypable) {
  struct Case { const char* answer; const char* stored; const char* refused; } cases[] = {
      {"Москва", "москва", nullptr},
      {"ЁЛКА", "елка", nullptr},
      {"ЯМА", "яма", nullptr},  // both ends of the capitals
      {"ту154", nullptr, "Знак «1»"},
      {"два слова", nullptr, "Пробел"},
      {"северо-запад", nullptr, "Знак «-»"},
      {"кто?", nullptr, "Знак «?»"},
  };
  for (const Case& c : cases) {
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4}) {
      SCOPED_TRACE(std::string(c.answer) + (key == Qt::Key_F2 ? " add" : " correct"));
      SetStore({"кот мяу", "дом здание"});
      Fields("дом", "");
      Key(Qt::Key_F5);
      ASSERT_EQ(DictCurrentIndex, 2);
      DictModified = 0;
      Fields(c.answer, "Подсказка 2");
      ModalAnswerer answer(c.refused ? 5000 : 300);
      answer.Press("OK");
      Key(key);
      const std::size_t place = key == Qt::Key_F2 ? 3 : 2;
      if (c.stored) {
        EXPECT_TRUE(answer.Texts.empty());
        ASSERT_EQ(DictCount, place);
        EXPECT_EQ(U(DictEntries[place]), std::string(c.stored) + " Подсказка 2");
        EXPECT_EQ(U(Form5->Edit1.Text()), c.stored);
        EXPECT_EQ(DictModified, 1);
        // Found again by what the field shows.
        Fields(c.stored, "");
        Key(Qt::Key_F5);
        EXPECT_EQ(DictCurrentIndex, static_cast<int>(place));
      } else {
        ASSERT_EQ(answer.Texts.size(), 1u);
        EXPECT_EQ(answer.Texts[0], std::string(c.refused) +
                                       " нельзя вписать в ответ: ответ набирают только русскими буквами, "
                                       "без пробелов, цифр и знаков");
        EXPECT_EQ(Store(), (std::vector<std::string>{"кот мяу", "дом здание"}));
        EXPECT_EQ(DictModified, 0);
        EXPECT_EQ(U(Form5->Edit1.Text()), c.answer);
      }
    }
  }
}

// A found entry's clue field shows the clue from its beginning, however
// long it is: the caret stands before its first character, at the field's
// left edge.
TEST_F(CorrectionTest, FoundClueShowsFromItsBeginning) {
  const std::string clue =
      "иносказание, в котором отвлеченная мысль выражена в образе: пример, притча, аллегория, парабола";
  SetStore({("намек " + clue).c_str(), "кот мяу"});
  auto* field = qobject_cast<QLineEdit*>(Form5->Edit2.Widget());
  ASSERT_TRUE(field);
  for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6}) {
    SCOPED_TRACE(k == Qt::Key_F5 ? "F5" : "F6");
    Fields("намек", "");
    DictCurrentIndex = 0;
    Key(k);
    ASSERT_EQ(Clue(), clue);
    ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width()) << "a clue too short";
    Settle();
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
  }
}

TEST_F(CorrectionTest, EntriesCutAt128) {
  // Letters of the file code: Latin ones would be refused.
  SetStore({"кот мяу"});
  const std::string clue(200, W("я")[0]);
  Form5->Edit1.SetText(W("абв"));
  Form5->Edit2.SetText(clue);
  Key(Qt::Key_F2);
  EXPECT_EQ(DictEntries[2].str(), W("абв ") + clue.substr(0, 124));
  Form5->Edit1.SetText(W("абвгде"));
  Key(Qt::Key_F4);
  EXPECT_EQ(DictEntries[2].str(), W("абвгде ") + clue.substr(0, 121));
}

// A correction leaves the corrected entry the current one, by the text it
// now has: a second F4, or F8 after it, acts on it again, not on another
// entry that still holds the old text, and never says it is not found.
TEST_F(CorrectionTest, CorrectedEntryStaysCurrent) {
  struct Case {
    const char* name;
    std::vector<const char*> store;
    Qt::Key second;
    std::vector<std::string> after;
  } cases[] = {
      {"F4 twice", {"кот мяу", "дом здание"}, Qt::Key_F4, {"кот лев", "дом здание"}},
      {"F8 after F4", {"кот мяу", "дом здание"}, Qt::Key_F8, {"дом здание"}},
      {"F4 twice, the old text again further on", {"кот мяу", "дом здание", "кот мяу"}, Qt::Key_F4,
       {"кот лев", "дом здание", "кот мяу"}},
      {"F8 after F4, the old text again further on", {"кот мяу", "дом здание", "кот мяу"}, Qt::Key_F8,
       {"дом здание", "кот мяу"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStore(c.store);
    DictCurrentIndex = 0;
    Fields("кот", "");
    Key(Qt::Key_F5);
    ASSERT_EQ(DictCurrentIndex, 1);
    ModalAnswerer none(300);  // any message here is a failure, never a hang
    Fields("кот", "зверь");
    Key(Qt::Key_F4);
    ASSERT_EQ(U(DictEntries[1]), "кот зверь");
    Fields("кот", "лев");
    Key(c.second);
    EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
    EXPECT_EQ(Store(), c.after);
  }
}

TEST_F(CorrectionTest, DeleteMovesTheFollowingEntriesUp) {
  SetStore({"а 1", "б 2", "в 3", "г 4", "д 5"});
  Fields("в", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 3);
  Key(Qt::Key_F8);
  EXPECT_EQ(Store(), (std::vector<std::string>{"а 1", "б 2", "г 4", "д 5"}));
  EXPECT_EQ(U(DictEntries[5]), "д 5");  // the freed place keeps its text
  EXPECT_EQ(Clue(), "");
  EXPECT_EQ(U(Form5->Edit1.Text()), "в");
  EXPECT_EQ(DictModified, 1);
  EXPECT_EQ(U(Form5->Label1.Caption()), "4 слов");
  EXPECT_EQ(U(Form1->Label6.Caption()), "Словарь t.dct 4 сл");
  // The entry that followed is now the current one.
  Fields("г", "четыре");
  Key(Qt::Key_F4);
  EXPECT_EQ(U(DictEntries[3]), "г четыре");
}

TEST_F(CorrectionTest, NoCurrentEntryTouchesNothing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  } cases[] = {
      {"nothing found yet", [] {}},
      {"the last entry deleted",
       [] {
         Fields("в", "");
         Key(Qt::Key_F5);
         ModalAnswerer none(1000);
         Key(Qt::Key_F8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetStore({"а 1", "б 2", "в 3"});
    DictCurrentIndex = 0;
    c.prepare();
    const auto before = Store();
    const Byte modified = DictModified;
    const std::string stale = DictEntries[3].str();
    Fields("ж", "новое");
    for (Qt::Key k : {Qt::Key_F4, Qt::Key_F8}) {
      ModalAnswerer answer;
      answer.Press("OK");
      Key(k);
      ASSERT_EQ(answer.Texts.size(), 1u);
      EXPECT_EQ(answer.Texts[0], kNoCurrent);
    }
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(DictEntries[3].str(), stale);
    EXPECT_EQ(DictModified, modified);
  }
}

TEST_F(CorrectionTest, FullStoreRefusesToAdd) {
  for (int i = 1; i <= kDictCapacity; ++i) DictEntries[i] = "x y";
  DictCount = kDictCapacity;
  Fields("дуб", "дерево");
  ModalAnswerer answer;
  answer.Press("OK");
  Key(Qt::Key_F2);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "Словарь полон: в нём уже 16384 слов, больше добавить нельзя");
  EXPECT_EQ(DictCount, kDictCapacity);
  EXPECT_EQ(DictModified, 0);
  EXPECT_EQ(DictEntries[kDictCapacity].str(), "x y");
  // One place below full still takes the entry.
  DictCount = kDictCapacity - 1;
  Key(Qt::Key_F2);
  EXPECT_EQ(DictCount, kDictCapacity);
  EXPECT_EQ(U(DictEntries[kDictCapacity]), "дуб дерево");
}

TEST_F(CorrectionTest, EditsRefusedWhileFilling) {
  SetStore({"а 1", "б 2", "в 3"});
  Fields("б", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 2);
  Filling = 1;
  Fields("б", "новое");
  for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F8}) {
    ModalAnswerer answer;
    answer.Press("OK");
    Key(k);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], "Идёт заполнение кроссворда: словарь нельзя изменить, пока оно не кончится (F6 — стоп).");
  }
  // Looking up stays possible.
  Fields("в", "");
  Key(Qt::Key_F5);
  EXPECT_EQ(DictCurrentIndex, 3);
  Filling = 0;
  EXPECT_EQ(Store(), (std::vector<std::string>{"а 1", "б 2", "в 3"}));
  EXPECT_EQ(DictModified, 0);
}

TEST_F(CorrectionTest, EditsRefusedInsideAnotherCommandsLoop) {
  // A dictionary large enough that its load dispatches window events many
  // times; the key comes while it runs.
  std::string bytes;
  const std::string entry = std::string(60, W("а")[0]) + " " + std::string(60, W("б")[0]);
  for (int i = 0; i < kDictCapacity; ++i) {
    for (char ch : entry) bytes.push_back(static_cast<char>(EncodeChar(ch)));
    bytes.push_back('\0');
  }
  bytes.push_back('\0');
  dir.Write("data/t.dct", bytes);
  SetStore({"а 1"});
  DictCurrentIndex = 1;
  Fields("дуб", "дерево");
  bool ran = false, inside = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    inside = Application.Dispatching();
    Key(Qt::Key_F2);
    Key(Qt::Key_F8);
  });
  ModalAnswerer answer;
  answer.Press("OK");
  answer.Press("OK");
  LoadDictionary();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(inside);
  ASSERT_EQ(answer.Texts.size(), 2u);
  for (const std::string& t : answer.Texts)
    EXPECT_EQ(t, "Программа занята: словарь нельзя изменить, пока не кончится текущая команда.");
  EXPECT_EQ(DictCount, kDictCapacity);
  EXPECT_EQ(DictModified, 0);
  EXPECT_EQ(DictEntries[1].str(), entry);
}

TEST_F(CorrectionTest, ButtonsRunTheirOperations) {
  SetStore({"кот мяу", "дом здание", "кот второй"});
  Fields("кот", "");
  QTest::mouseClick(Form5->SpeedButton2.Widget(), Qt::LeftButton);
  EXPECT_EQ(DictCurrentIndex, 1);
  QTest::mouseClick(Form5->SpeedButton3.Widget(), Qt::LeftButton);
  EXPECT_EQ(DictCurrentIndex, 3);
  Fields("кот", "третий");
  QTest::mouseClick(Form5->SpeedButton5.Widget(), Qt::LeftButton);
  EXPECT_EQ(U(DictEntries[3]), "кот третий");
  Fields("лес", "деревья");
  QTest::mouseClick(Form5->SpeedButton4.Widget(), Qt::LeftButton);
  EXPECT_EQ(DictCount, 4);
  EXPECT_EQ(DictCurrentIndex, 4);
  Fields("дом", "");
  QTest::mouseClick(Form5->SpeedButton2.Widget(), Qt::LeftButton);
  QTest::mouseClick(Form5->SpeedButton6.Widget(), Qt::LeftButton);
  EXPECT_EQ(Store(), (std::vector<std::string>{"кот мяу", "кот третий", "лес деревья"}));
}

TEST_F(CorrectionTest, OtherKeysDoNothingAndTypingReachesTheField) {
  SetStore({"кот мяу"});
  Fields("кот", "");
  for (Qt::Key k : {Qt::Key_F3, Qt::Key_F7, Qt::Key_F9, Qt::Key_Delete}) Key(k);
  EXPECT_EQ(DictCurrentIndex, 0);
  EXPECT_EQ(DictCount, 1);
  EXPECT_EQ(Clue(), "");
  // The window sees the keys first; the field still gets them.
  Form5->Edit1.SetText("");
  ASSERT_TRUE(Form5->Edit1.Focused());
  TypeText(QString::fromUtf8("кот"));
  Key(Qt::Key_F5);
  EXPECT_EQ(U(Form5->Edit1.Text()), "кот");
  EXPECT_EQ(Clue(), "мяу");
}

TEST_F(CorrectionTest, OpenedFromThePanel) {
  Form5->Hide();
  std::string bytes;
  for (char ch : W("кот мяу")) bytes.push_back(static_cast<char>(EncodeChar(ch)));
  bytes += std::string(2, '\0');
  dir.Write("data/t.dct", bytes);
  DictLoaded = 0;
  ShowMainWindow();
  Form1->SpeedButton13Click();
  {
    ModalAnswerer answer;
    answer.Press("OK");
    QTest::mouseClick(Form1->SpeedButton17.Widget(), Qt::LeftButton);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], "В словаре всего 1 слов");
  }
  EXPECT_EQ(U(Form5->Caption()), "Корректировка словаря t.dct");
  EXPECT_EQ(DictLoaded, 1);
  EXPECT_EQ(DictCount, 1);
  EXPECT_TRUE(Form5->Visible());
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_TRUE(Form1->Panel1.Visible());
  EXPECT_EQ(HelpTopic, 2);  // by the window's activation, which comes with its showing
  // Loaded already: a second opening keeps the store in memory.
  Form5->Hide();
  SetStore({"а 1", "б 2"});
  DictFileName = "u.dct";
  Form1->SpeedButton13Click();
  {
    ModalAnswerer answer(1000);  // a load's message would fail here
    QTest::mouseClick(Form1->SpeedButton17.Widget(), Qt::LeftButton);
    EXPECT_TRUE(answer.Texts.empty());
  }
  EXPECT_EQ(DictCount, 2);
  EXPECT_EQ(U(Form5->Caption()), "Корректировка словаря u.dct");
  Form1->Widget()->hide();
}

// The caption names the dictionary in use while the window stays open:
// opened on one, then another chosen ("Выбор") or created ("Создать
// новый") from the settings panel.
TEST_F(CorrectionTest, CaptionFollowsTheDictionaryInUse) {
  Form5->Hide();
  dir.Write("data/t.dct", Encode({"кот мяу"}));
  dir.Write("data/u.dct", Encode({"дом здание", "лес деревья"}));
  DictFileName = "t.dct";
  DictLoaded = 0;
  ShowMainWindow();
  {
    ModalAnswerer answer;
    answer.Press("OK");  // a small dictionary
    Form1->SpeedButton13Click();
    QTest::mouseClick(Form1->SpeedButton17.Widget(), Qt::LeftButton);
  }
  ASSERT_TRUE(Form5->Visible());
  ASSERT_EQ(U(Form5->Caption()), "Корректировка словаря t.dct");
  struct Step { const char* what; TSpeedButton* button; const char* typed; const char* caption; } steps[] = {
      {"another chosen", &Form1->SpeedButton14, "u.dct", "Корректировка словаря u.dct"},
      {"a new one created", &Form1->SpeedButton18, "v", "Корректировка словаря v.dct"},
      {"the first chosen again", &Form1->SpeedButton14, "t.dct", "Корректировка словаря t.dct"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Form1->SpeedButton13Click();
    ModalAnswerer answer;
    answer.FileName(step.typed);
    answer.Press("OK");  // a small dictionary
    QTest::mouseClick(step.button->Widget(), Qt::LeftButton);
    EXPECT_EQ(answer.Texts.size(), 1u);
    EXPECT_TRUE(Form5->Visible());
    EXPECT_EQ(U(Form5->Caption()), step.caption);
  }
  Form1->Widget()->hide();
}

TEST_F(CorrectionTest, ChangesReachTheFileAtExit) {
  SetStore({"кот мяу", "дом здание"});
  Fields("дом", "");
  Key(Qt::Key_F5);
  Key(Qt::Key_F8);
  Fields("лес", "деревья");
  Key(Qt::Key_F2);
  ASSERT_TRUE(Form1->FormClose());
  std::string expected;
  for (const char* e : {"кот мяу", "лес деревья"}) {
    for (char ch : W(e)) expected.push_back(static_cast<char>(EncodeChar(ch)));
    expected.push_back('\0');
  }
  expected.push_back('\0');
  EXPECT_EQ(dir.Read("data/t.dct"), expected);
}

// The file code has no ё: typed or pasted, ё and Ё become е and Е, and the
// fields show what is stored; the saved file reads back the same.
TEST_F(CorrectionTest, YoIsStoredAsYe) {
  SetStore({"кот мяу"});
  {
    ModalAnswerer none(300);  // a refusal would be a failure, never a hang
    none.Press("OK");
    none.Press("OK");
    Form5->Edit1.SetFocus();
    TypeText(QString::fromUtf8("ёжик"));
    Form5->Edit2.SetText(W("Колючий зверёк. Ёлка"));
    Key(Qt::Key_F2);
    ASSERT_EQ(DictCount, 2);
    EXPECT_EQ(U(DictEntries[2]), "ежик Колючий зверек. Елка");
    EXPECT_EQ(U(Form5->Edit1.Text()), "ежик");
    EXPECT_EQ(Clue(), "Колючий зверек. Елка");
    // Correcting folds the same way, and a search typed with ё finds it.
    Fields("ёж", "зверёк");
    Key(Qt::Key_F4);
    EXPECT_EQ(U(DictEntries[2]), "еж зверек");
    Fields("ёж", "");
    DictCurrentIndex = 0;
    Key(Qt::Key_F5);
    EXPECT_EQ(DictCurrentIndex, 2);
    EXPECT_EQ(Clue(), "зверек");
    EXPECT_TRUE(none.Texts.empty());
  }
  SaveDictionary();
  ModalAnswerer small;  // the load tells of a small dictionary
  small.Press("OK");
  LoadDictionary();
  ASSERT_EQ(small.Texts.size(), 1u);
  ASSERT_EQ(DictCount, 2);
  EXPECT_EQ(U(DictEntries[2]), "еж зверек");
}

// Any other character the code cannot hold is refused before anything is
// stored, by a message that names it; the fields keep their text.
TEST_F(CorrectionTest, CharactersOutsideTheCodeAreRefused) {
  struct Case {
    const char* answer;
    const char* clue;
    const char* named;
  } cases[] = {
      {"ёжик", "Колючий зверёк <b>", "«<»"},
      {"дом", "здание & \"крыша\"", "«&»"},
      {"日本", "страна", "U+65E5"},          // not in the code page at all
      {"кот", "мяу\tмур", "U+0009"},         // a pasted tab
      {"cat", "кот", "«c»"},                 // Latin letters
      {"кот", "сказал: \"мяу\"", "«:»"},     // the first one is named
  };
  SetStore({"кот мяу"});
  Fields("кот", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 1);
  for (const auto& c : cases) {
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4}) {
      SCOPED_TRACE(std::string(c.answer) + " " + c.clue + (key == Qt::Key_F2 ? " add" : " correct"));
      auto* answerField = qobject_cast<QLineEdit*>(Form5->Edit1.Widget());
      auto* clueField = qobject_cast<QLineEdit*>(Form5->Edit2.Widget());
      ASSERT_TRUE(answerField && clueField);
      answerField->setText(QString::fromUtf8(c.answer));
      clueField->setText(QString::fromUtf8(c.clue));
      DictModified = 0;
      ModalAnswerer answer;
      answer.Press("OK");
      Key(key);
      ASSERT_EQ(answer.Texts.size(), 1u);
      EXPECT_EQ(answer.Texts[0], std::string("Знак ") + c.named +
                                     " нельзя записать в словарь: в нём бывают только русские буквы "
                                     "(ё пишется как е), цифры, пробел и знаки . , - ! ? ( )");
      EXPECT_EQ(DictCount, 1);
      EXPECT_EQ(U(DictEntries[1]), "кот мяу");
      EXPECT_EQ(DictModified, 0);
      EXPECT_EQ(answerField->text().toStdString(), c.answer);
      EXPECT_EQ(clueField->text().toStdString(), c.clue);
    }
  }
  // Every symbol of the code passes.
  Fields("абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ 0123456789 .,-!?()");
  ModalAnswerer none(300);
  Key(Qt::Key_F2);
  EXPECT_TRUE(none.Texts.empty());
  EXPECT_EQ(DictCount, 2);
}

// F4 and F8 act on the entry the window found, wherever it stands now: a
// build moves the entries it used to the end of the store, and choosing
// another dictionary replaces the store; the entry is found again by its
// text, or, when the store no longer holds it, nothing changes and the
// window says so. The file written at the close tells what changed.
TEST_F(CorrectionTest, CorrectAndDeleteFollowTheFoundEntry) {
  // The other dictionary holds it at another place, behind the one it had.
  const std::vector<std::string> other = {"дом здание", "лес деревья", "кит зверь", "намек подсказка"};
  enum Change { kRotation, kSwitchWithIt, kSwitchWithout };
  struct Case {
    const char* name;
    Change change;
    Qt::Key key;
    std::vector<std::string> written;  // the file at the close
    const char* message;
  } cases[] = {
      {"F4 after a build", kRotation, Qt::Key_F4,
       {"намек вопрос с подсказкой", "увеличение рост", "дом здание", "слово Единица речи", "книга Ее читают",
        "сук Ветка дерева", "оси Линии вращения", "оса Жалящее насекомое"},
       nullptr},
      {"F8 after a build", kRotation, Qt::Key_F8,
       {"увеличение рост", "дом здание", "слово Единица речи", "книга Ее читают", "сук Ветка дерева",
        "оси Линии вращения", "оса Жалящее насекомое"},
       nullptr},
      {"F4 in another dictionary that has it", kSwitchWithIt, Qt::Key_F4,
       {"дом здание", "лес деревья", "кит зверь", "намек вопрос с подсказкой"}, nullptr},
      {"F8 in another dictionary that has it", kSwitchWithIt, Qt::Key_F8,
       {"дом здание", "лес деревья", "кит зверь"}, nullptr},
      {"F4 in another dictionary without it", kSwitchWithout, Qt::Key_F4,
       {"дом здание", "лес деревья", "кит зверь"}, "Слово намек не найдено: найдите его снова (F5)"},
      {"F8 in another dictionary without it", kSwitchWithout, Qt::Key_F8,
       {"дом здание", "лес деревья", "кит зверь"}, "Слово намек не найдено: найдите его снова (F5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictFileName = "t.dct";
    dir.Write("data/t.dct", "");
    SetStore({"слово Единица речи", "книга Ее читают", "намек подсказка", "увеличение рост", "сук Ветка дерева",
              "оси Линии вращения", "оса Жалящее насекомое", "дом здание"});
    DictModified = 0;
    Fields("намек", "");
    Key(Qt::Key_F5);
    ASSERT_EQ(DictCurrentIndex, 3);
    if (c.change == kRotation) {
      // The words of the small crossword placed from the store, which
      // the end of the fill then moves behind the others.
      MakeSmallCrossword();
      Form1->Grid1.SetCells(1, 1, W(" Ее читают"));  // the file code has no ё
      MoveUsedWordsToEnd();
      ASSERT_NE(U(DictEntries[3]), "намек подсказка");
    } else {
      std::vector<std::string> entries = other;
      if (c.change == kSwitchWithout) entries.pop_back();
      dir.Write("data/u.dct", Encode(entries));
      ModalAnswerer answer;
      answer.FileName("u.dct");
      answer.Press("OK");  // a small dictionary
      Form1->SpeedButton14Click();
      ASSERT_EQ(DictFileName, "u.dct");
      EXPECT_EQ(U(Form5->Caption()), "Корректировка словаря u.dct");
    }
    Fields("намек", "вопрос с подсказкой");
    {
      ModalAnswerer answer;
      answer.Press("OK");
      Key(c.key);
      if (c.message) {
        ASSERT_EQ(answer.Texts.size(), 1u);
        EXPECT_EQ(answer.Texts[0], c.message);
      } else {
        EXPECT_TRUE(answer.Texts.empty());
      }
    }
    ASSERT_TRUE(Form1->FormClose());
    const std::vector<std::string> written = Decode(dir.Read("data/" + DictFileName.str()));
    EXPECT_EQ(written, c.written);
  }
  DictFileName = "t.dct";
}

// The fill finds its entries through the store's lists by answer length:
// a load and every addition, correction and deletion leave them true.
TEST_F(CorrectionTest, EveryChangeKeepsTheLengthListsTrue) {
  std::string bytes;
  for (const char* e : {"кот мяу", "дом здание", "безпробела", " ответа нет", "кит морской зверь", "кот второй"}) {
    for (char ch : W(e)) bytes.push_back(static_cast<char>(EncodeChar(ch)));
    bytes.push_back('\0');
  }
  bytes.push_back('\0');
  dir.Write("data/t.dct", bytes);
  ModalAnswerer answer;
  answer.Press("OK");  // a small dictionary
  LoadDictionary();
  ASSERT_EQ(DictCount, 6);
  EXPECT_EQ(LengthListsDiffer(), "") << "after the load";
  Fields("слон", "зверь");
  Key(Qt::Key_F2);
  ASSERT_EQ(DictCount, 7);
  EXPECT_EQ(LengthListsDiffer(), "") << "after adding";
  Fields("дом", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 2);
  Fields("домик", "здание");
  Key(Qt::Key_F4);
  ASSERT_EQ(U(DictEntries[2]), "домик здание");
  EXPECT_EQ(LengthListsDiffer(), "") << "after correcting to another length";
  Fields("кит", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 5);
  Key(Qt::Key_F8);
  EXPECT_EQ(LengthListsDiffer(), "") << "after deleting";
  Fields("кот", "");
  Key(Qt::Key_F5);
  ASSERT_EQ(DictCurrentIndex, 1);
  Key(Qt::Key_F8);
  ASSERT_EQ(Store(), (std::vector<std::string>{"домик здание", "безпробела", " ответа нет", "кот второй", "слон зверь"}));
  EXPECT_EQ(LengthListsDiffer(), "") << "after deleting the first entry";
}

// An addition and a deletion asked for while a fill runs, and the fill's own
// rotations of the store, leave the lists true at every placement and after.
TEST_F(CorrectionTest, ChangesAndRotationsDuringAFillKeepTheLengthListsTrue) {
  // One across word of 9 cells and five down words from its letters 1, 3,
  // 5, 7 and 9; the last of them has 4 cells and no answer of its length,
  // so the fill backtracks, and with a store this small every retry starts
  // from the first entry and rotates the store at the next failure.
  LayPattern({"#########", "#.#.#.#.#", "#.#.#.#.#", "........#"});
  ASSERT_EQ(WordCount, 6);
  for (int k = 1; k <= WordCount; ++k) {
    WordText[k].clear();
    Form1->Grid1.SetCells(1, k - 1, "");
  }
  // The rotation moves the answer of 9 letters from the first place to the
  // second, so the lists of both lengths change.
  SetStore({"программа план", "пол покрытие", "оса насекомое", "рот часть лица", "мел камень", "лес деревья"});
  IndexDictionaryByLength();
  const std::vector<std::string> before = Store();
  MaxFillTries = 6;
  DictCurrentIndex = 1;
  Fields("дуб", "дерево");
  int placements = 0, rotated = 0;
  std::vector<std::string> wrong;
  ModalAnswerer answer;
  answer.Press("OK");
  answer.Press("OK");
  Form1->ProgressBar1.OnPositionSet = [&](int) {
    ++placements;
    if (Store() != before) ++rotated;
    const std::string d = LengthListsDiffer();
    if (!d.empty()) wrong.push_back("placement " + std::to_string(placements) + ": " + d);
    if (placements == 2) Key(Qt::Key_F2);
    if (placements == 3) Key(Qt::Key_F8);
    if (placements == 2 || placements == 3) {
      const std::string after = LengthListsDiffer();
      if (!after.empty()) wrong.push_back("after a key at placement " + std::to_string(placements) + ": " + after);
    }
  };
  FillCrossword();
  Form1->ProgressBar1.OnPositionSet = nullptr;
  Filling = 0;
  EXPECT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(DictCount, 6);
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_GT(rotated, 0) << "placements after a rotation";
  EXPECT_EQ(LengthListsDiffer(), "") << "after the fill";
  MoveUsedWordsToEnd();
  EXPECT_EQ(LengthListsDiffer(), "") << "after the rotation at the end";
}

}  // namespace

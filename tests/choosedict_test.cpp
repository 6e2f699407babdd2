// Choosing another dictionary file and creating a new one from the first ten
// entries: the dialogs' settings, the name kept from a path, saving a
// modified dictionary first, and what cancelling leaves behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shared/charcode.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"
#include "tests/support/support.h"

namespace {

// A dictionary file of these entries (UTF-8): each coded entry, an end code,
// and the closing end code.
std::string Encode(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) {
    for (char c : W(e.c_str())) out.push_back(static_cast<char>(EncodeChar(c)));
    out.push_back(static_cast<char>(kEndCode));
  }
  out.push_back(static_cast<char>(kEndCode));
  return out;
}

std::vector<std::string> Numbered(const char* word, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(std::string(word) + " " + std::to_string(i));
  return v;
}

// Answers the modal windows from the keyboard, one key to each as it comes
// up, sent to the control that has the focus, as a user's key would be.
class KeyAnswerer {
 public:
  explicit KeyAnswerer(std::vector<int> keys) : keys_(std::move(keys)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  std::vector<std::string> Texts;  // the texts of the message boxes
  bool Done() const { return keys_.empty(); }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_) return;
    waited_ += 20;
    if (keys_.empty()) {
      if (waited_ < 10000) return;
      ADD_FAILURE() << "a modal window left without a key: " << w->windowTitle().toStdString();
      last_ = w;
      QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
      return;
    }
    // A file dialog takes the keys once its name field has the focus.
    if (auto* field = w->findChild<QLineEdit*>("fileNameEdit"); field && !field->hasFocus() && waited_ < 5000) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) Texts.push_back(box->text().toStdString());
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != w) target = w;
    const int key = keys_.front();
    keys_.erase(keys_.begin());
    last_ = w;
    waited_ = 0;
    QTimer::singleShot(0, target, [target, key] { QTest::keyClick(target, static_cast<Qt::Key>(key)); });
  }
  std::vector<int> keys_;
  QTimer timer_;
  QPointer<QWidget> last_;
  int waited_ = 0;
};

class ChooseDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current = Numbered("кот", 12);
    dir.Write("data/t.dct", Encode(current));
    SetStore(current);
    DictFileName = "t.dct";
    DictLoaded = 1;
    DictModified = 0;
    Filling = 0;
    ShowMainWindow();
    Form1->SpeedButton13Click();  // the settings panel, as the user opens it
  }
  void TearDown() override {
    Form1->Panel2.Hide();
    Form1->Panel1.Show();
    Form1->Widget()->hide();
  }
  static void SetStore(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) DictEntries[i + 1] = W(entries[i].c_str());
    DictCount = static_cast<Word>(entries.size());
  }
  static std::vector<std::string> Store() {
    std::vector<std::string> v;
    for (int i = 1; i <= DictCount; ++i) v.push_back(U(DictEntries[i]));
    return v;
  }
  static void Click(TSpeedButton& b) { QTest::mouseClick(b.Widget(), Qt::LeftButton); }
  std::string OutsideRefusal() const {
    return "Словари хранятся только в папке " + dir.Data() + ": выберите файл в ней";
  }
  ScratchFolder dir;
  std::vector<std::string> current;
};

TEST_F(ChooseDictionaryTest, ChooseProposesTheCurrentNameAndCancelKeepsAll) {
  SetStore({"кот мяу"});
  DictModified = 1;
  ModalAnswerer answer;
  answer.FileName("");
  Click(Form1->SpeedButton14);
  EXPECT_TRUE(answer.Texts.empty());
  EXPECT_EQ(U(Form1->OpenDialog1.Title), "Выбор и загрузка словаря");
  EXPECT_EQ(Form1->OpenDialog1.InitialDir, dir.Data());
  EXPECT_EQ(Form1->OpenDialog1.Filter, "*.dct|*.dct");
  EXPECT_EQ(Form1->OpenDialog1.FileName, "t.dct");
  // The modified dictionary went to its own file first and stays modified.
  EXPECT_EQ(dir.Read("data/t.dct"), Encode({"кот мяу"}));
  EXPECT_EQ(DictModified, 1);
  EXPECT_EQ(DictFileName, "t.dct");
  EXPECT_TRUE(Form1->Panel2.Visible());
  EXPECT_EQ(HelpTopic, 1);
}

TEST_F(ChooseDictionaryTest, ChooseLoadsTheChosenFile) {
  dir.Write("data/words.dct", Encode({"дом здание", "лес деревья", "дуб дерево"}));
  ModalAnswerer answer;
  answer.FileName("words.dct");
  answer.Press("OK");
  Click(Form1->SpeedButton14);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "В словаре всего 3 слов");
  EXPECT_EQ(DictFileName, "words.dct");
  EXPECT_EQ(Store(), (std::vector<std::string>{"дом здание", "лес деревья", "дуб дерево"}));
  EXPECT_EQ(DictModified, 0);
  EXPECT_EQ(DictLoaded, 1);
  EXPECT_FALSE(Form1->Panel2.Visible());
  EXPECT_TRUE(Form1->Panel1.Visible());
  EXPECT_EQ(HelpTopic, 0);
  EXPECT_EQ(U(Form1->Label6.Caption()), "Словарь words.dct 3 сл");
  // Unmodified, the old file was not rewritten.
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(current));
}

// A name longer than the 16 characters a dictionary name keeps would be
// cut, and the cut name would load another file or none: both commands
// refuse it with the limit, before anything is read or written, and no
// progress bar is left over the status line. "Создать новый" then opens its
// dialog again with the refused name in the field: Cancel there ends the
// command, a shorter name creates the dictionary.
TEST_F(ChooseDictionaryTest, LongNamesAreRefused) {
  dir.Write("data/dlinnoe_imya_slovarya.dct", Encode({"дом здание"}));
  dir.Write("data/dlinnoe_imya_slo", Encode({"лес деревья", "дуб дерево"}));
  dir.Write("data/dlinnoe_imya_slov", Encode({"лес деревья"}));
  dir.Write("data/dlinnoe_imya_slo.dct", Encode({"лес деревья"}));
  struct Case {
    TSpeedButton* button;
    const char* typed;
    const char* then;  // typed into the dialog that comes back; "" cancels it
  } cases[] = {
      {&Form1->SpeedButton14, "dlinnoe_imya_slovarya.dct", nullptr},
      {&Form1->SpeedButton18, "dlinnoe_imya_slovarya", ""},
      {&Form1->SpeedButton18, "dlinnoe_imya_slo.dct", ""},  // 20 with its ending
      {&Form1->SpeedButton18, "очень длинное имя нового словаря для проверки.dct", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Form1->SpeedButton13Click();
    ModalAnswerer answer;
    answer.FileName(QString::fromUtf8(c.typed));
    answer.Press("OK");
    if (c.then) answer.FileName(c.then);
    Click(*c.button);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], std::string("Имя словаря ") + c.typed +
                                   " длиннее 16 знаков: выберите имя не длиннее 16 знаков вместе с .dct");
    if (c.then) {
      EXPECT_EQ(answer.Names, (std::vector<std::string>{"t.dct", c.typed}));
    } else {
      EXPECT_EQ(answer.Names, std::vector<std::string>{"t.dct"});
    }
    EXPECT_EQ(DictFileName, "t.dct");
    EXPECT_EQ(Store(), current);
    EXPECT_EQ(DictModified, 0);
    EXPECT_FALSE(Form1->ProgressBar1.Visible());
    EXPECT_TRUE(Form1->Panel2.Visible());
  }
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(current));
  EXPECT_EQ(dir.Read("data/dlinnoe_imya_slo"), Encode({"лес деревья", "дуб дерево"}));
  EXPECT_EQ(dir.Read("data/dlinnoe_imya_slov"), Encode({"лес деревья"}));
  EXPECT_EQ(dir.Read("data/dlinnoe_imya_slo.dct"), Encode({"лес деревья"}));
  EXPECT_FALSE(dir.Exists("data/dlinnoe_imya_slov.dct"));
  EXPECT_FALSE(dir.Exists("data/dlinnoe_imya_slo.dct.dct"));

  // A name of 16 characters is whole and goes through.
  dir.Write("data/sixteen_char.dct", Encode({"дом здание"}));
  ModalAnswerer answer;
  answer.FileName("sixteen_char.dct");
  answer.Press("OK");
  Click(Form1->SpeedButton14);
  EXPECT_EQ(DictFileName, "sixteen_char.dct");
  EXPECT_EQ(Store(), (std::vector<std::string>{"дом здание"}));

  // Shortened in the dialog that came back, the name creates the dictionary.
  SetStore(current);
  DictFileName = "t.dct";
  Form1->SpeedButton13Click();
  ModalAnswerer again;
  again.FileName("dlinnoe_imya_slovarya");
  again.Press("OK");
  again.FileName("korotkoe");
  again.Press("OK");  // a small dictionary
  Click(Form1->SpeedButton18);
  EXPECT_EQ(again.Names, (std::vector<std::string>{"t.dct", "dlinnoe_imya_slovarya"}));
  EXPECT_EQ(again.Texts.size(), 2u);
  EXPECT_EQ(DictFileName, "korotkoe.dct");
  EXPECT_EQ(dir.Read("data/korotkoe.dct"), Encode(Numbered("кот", 10)));
}

// A dictionary load or save that fails takes the progress bar away again:
// the empty bar never stays over the status line, whichever command showed
// it.
TEST_F(ChooseDictionaryTest, FailedLoadOrSaveHidesTheProgressBar) {
  struct Case {
    const char* name;
    std::function<void(ModalAnswerer&)> run;
    const char* error;
  } cases[] = {
      {"build with a missing dictionary",
       [](ModalAnswerer& answer) {
         answer.Press("OK");
         DictLoaded = 0;
         DictFileName = "nosuch.dct";
         Form1->Panel2.Hide();
         Form1->Panel1.Show();
         Click(Form1->SpeedButton4);
       },
       "File not found."},
      {"create over a folder",
       [this](ModalAnswerer& answer) {
         QDir().mkpath(QString::fromStdString(dir.Data() + "/bad.dct"));
         answer.FileName("bad");
         answer.Press("OK");
         Click(Form1->SpeedButton18);
       },
       "File access denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswerer answer;
    c.run(answer);
    ASSERT_FALSE(answer.Texts.empty());
    EXPECT_EQ(answer.Texts.back(), c.error);
    EXPECT_FALSE(Form1->ProgressBar1.Visible());
  }
}

TEST_F(ChooseDictionaryTest, StartFolderWhosePathHoldsData) {
  // "/data" earlier in the path, beginning a longer folder name: the name
  // is still the one behind the program's own data folder.
  const std::string start = dir.Path() + "/database/start";
  QDir().mkpath(QString::fromStdString(start + "/data"));
  StartDir = Utf8ToCp1251(start);
  dir.Write("database/start/data/words.dct", Encode({"дом здание"}));
  ModalAnswerer answer;
  answer.FileName("words.dct");
  answer.Press("OK");
  Click(Form1->SpeedButton14);
  EXPECT_EQ(DictFileName, "words.dct");
  EXPECT_EQ(Store(), (std::vector<std::string>{"дом здание"}));
}

TEST_F(ChooseDictionaryTest, FilesOutsideTheDataFolderAreRefused) {
  // A file of the same name in the data folder: keeping only the file name
  // would quietly load or overwrite that other file.
  dir.Write("data/x.dct", Encode({"дом здание"}));
  const std::string data = Encode({"лес деревья"});
  for (const char* place : {"x.dct", "DATA/x.dct", "data/sub/x.dct", "other/data/x.dct"}) {
    SCOPED_TRACE(place);
    dir.Write(place, data);
    for (TSpeedButton* button : {&Form1->SpeedButton14, &Form1->SpeedButton18}) {
      ModalAnswerer answer;
      answer.FileName(QString::fromStdString(dir.Path() + "/" + place));
      answer.Press("OK");
      Click(*button);
      ASSERT_EQ(answer.Texts.size(), 1u);
      EXPECT_EQ(answer.Texts[0], OutsideRefusal());
      EXPECT_EQ(DictFileName, "t.dct");
      EXPECT_EQ(Store(), current);
      EXPECT_EQ(dir.Read(place), data);
      EXPECT_EQ(dir.Read("data/x.dct"), Encode({"дом здание"}));
      EXPECT_TRUE(Form1->Panel2.Visible());
    }
  }
  EXPECT_EQ(QDir(QString::fromStdString(dir.Data())).entryList(QDir::Files).size(), 2);
}

TEST_F(ChooseDictionaryTest, CreateSeedsTheFirstTenEntries) {
  SetStore(Numbered("дом", 12));
  DictModified = 1;
  ModalAnswerer answer;
  answer.FileName("new");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  EXPECT_EQ(U(Form1->SaveDialog1.Title), "Создание нового словаря");
  EXPECT_EQ(Form1->SaveDialog1.InitialDir, dir.Data());
  EXPECT_EQ(Form1->SaveDialog1.Filter, "*.dct|*.dct");
  // The modified dictionary was saved to its own file first.
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(Numbered("дом", 12)));
  EXPECT_EQ(dir.Read("data/new.dct"), Encode(Numbered("дом", 10)));
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "В словаре всего 10 слов");
  EXPECT_EQ(DictFileName, "new.dct");
  EXPECT_EQ(Store(), Numbered("дом", 10));
  EXPECT_EQ(DictModified, 0);
  EXPECT_EQ(DictLoaded, 1);
  EXPECT_EQ(U(Form1->Caption()), "Выгрузка словаря..");
  EXPECT_EQ(U(Form1->Label6.Caption()), "Словарь new.dct 10 сл");
  EXPECT_TRUE(Form1->Panel2.Visible());
  EXPECT_EQ(HelpTopic, 1);
}

// A store that holds only the first entries of its file (the load left 16
// out): the save before the switch asks whether to cut that file, and
// Cancel keeps it whole; the new file of ten entries is written without
// that question, and the new dictionary counts as whole.
TEST_F(ChooseDictionaryTest, CreateFromTheStoreOfALargerFile) {
  SetStore(Numbered("дом", 12));
  DictEntriesLeftOut = 16;
  DictModified = 1;
  ModalAnswerer answer;
  answer.Press("Cancel");
  answer.FileName("new");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  ASSERT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(answer.Texts[0].rfind("В файле словаря t.dct 28 слов", 0), 0u) << answer.Texts[0];
  EXPECT_EQ(answer.Texts[1], "В словаре всего 10 слов");
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(current));
  EXPECT_EQ(dir.Read("data/new.dct"), Encode(Numbered("дом", 10)));
  EXPECT_EQ(DictEntriesLeftOut, 0u);
}

TEST_F(ChooseDictionaryTest, CreateAppendsDctUnlessTheNameHasIt) {
  struct Case {
    const char* typed;
    const char* name;
  } cases[] = {{"new", "new.dct"}, {"NEW.DCT", "NEW.DCT.dct"}, {"my.dct", "my.dct"}, {"a.dct.bak", "a.dct.bak"}};
  for (const Case& c : cases) {
    SetStore(current);
    DictFileName = "t.dct";
    ModalAnswerer answer;
    answer.FileName(c.typed);
    answer.Press("OK");
    Click(Form1->SpeedButton18);
    EXPECT_EQ(DictFileName, c.name) << c.typed;
    EXPECT_EQ(dir.Read(std::string("data/") + c.name), Encode(Numbered("кот", 10))) << c.typed;
  }
}

TEST_F(ChooseDictionaryTest, CreateOverAnExistingFileAsksEachTime) {
  const std::string old = Encode({"дом здание"});
  dir.Write("data/old.dct", old);
  SetStore({"кот мяу", "лес деревья"});
  DictModified = 1;
  {
    // Declined twice, then the dialog is cancelled.
    ModalAnswerer answer;
    answer.FileName("old");
    answer.Press("Cancel");
    answer.FileName("old.dct");
    answer.Press("Cancel");
    answer.FileName("");
    Click(Form1->SpeedButton18);
    ASSERT_EQ(answer.Texts.size(), 2u);
    for (const auto& t : answer.Texts) EXPECT_EQ(t, "Файл old.dct уже есть. Переписать?");
    EXPECT_EQ(answer.Names, (std::vector<std::string>{"t.dct", "old.dct", "old.dct"}));
  }
  EXPECT_EQ(Form1->SaveDialog1.FileName, "old.dct");  // the declined name was proposed
  EXPECT_EQ(DictFileName, "t.dct");
  EXPECT_EQ(Store(), (std::vector<std::string>{"кот мяу", "лес деревья"}));
  EXPECT_EQ(dir.Read("data/old.dct"), old);
  EXPECT_TRUE(Form1->Panel2.Visible());
  // At exit the dictionary goes to its own file; the declined one stays.
  ASSERT_TRUE(Form1->FormClose());
  EXPECT_EQ(dir.Read("data/t.dct"), Encode({"кот мяу", "лес деревья"}));
  EXPECT_EQ(dir.Read("data/old.dct"), old);

  // Confirmed: the file is replaced by the new dictionary.
  SetStore(current);
  ModalAnswerer answer;
  answer.FileName("old");
  answer.Press("OK");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  ASSERT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(answer.Texts[1], "В словаре всего 10 слов");
  EXPECT_EQ(DictFileName, "old.dct");
  EXPECT_EQ(dir.Read("data/old.dct"), Encode(Numbered("кот", 10)));
}

// "Создать новый" proposes the name of the dictionary in use: Enter, Enter
// must not replace it with ten of its entries. The question says that it is
// the dictionary in use, Enter answers Cancel and the dialog comes back,
// and only a press of OK itself replaces the file.
TEST_F(ChooseDictionaryTest, CreateOverTheDictionaryInUseNeedsOK) {
  const std::string before = dir.Read("data/t.dct");
  const std::string question =
      "Файл t.dct — словарь, с которым вы работаете. Переписать его новым словарём из 10 слов?";
  {
    KeyAnswerer keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape});
    Click(Form1->SpeedButton18);
    EXPECT_TRUE(keys.Done());
    ASSERT_EQ(keys.Texts.size(), 1u);
    EXPECT_EQ(keys.Texts[0], question);
  }
  EXPECT_EQ(dir.Read("data/t.dct"), before);
  EXPECT_EQ(DictFileName, "t.dct");
  EXPECT_EQ(Store(), current);
  EXPECT_EQ(DictCount, 12);

  // OK pressed with the mouse replaces it.
  ModalAnswerer answer;
  answer.FileName("t.dct");
  answer.Press("OK");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  ASSERT_EQ(answer.Texts.size(), 2u);
  EXPECT_EQ(answer.Texts[0], question);
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(Numbered("кот", 10)));
  EXPECT_EQ(DictCount, 10);
}

TEST_F(ChooseDictionaryTest, CreateBeforeAnyLoadWritesTenEmptyEntries) {
  for (int i = 1; i <= 10; ++i) DictEntries[i].clear();
  DictCount = 0;
  DictLoaded = 0;
  ModalAnswerer answer;
  answer.FileName("new");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  EXPECT_EQ(dir.Read("data/new.dct"), std::string(11, '\0'));
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "В словаре всего 0 слов");
  EXPECT_EQ(DictCount, 0);
  EXPECT_EQ(DictLoaded, 1);
}

TEST_F(ChooseDictionaryTest, CreateFromFewerThanTenTakesTheEntriesBehind) {
  // Three entries in use; places 4 and 5 keep old texts, place 6 is empty.
  SetStore(Numbered("кот", 10));
  DictEntries[6].clear();
  DictCount = 3;
  ModalAnswerer answer;
  answer.FileName("new");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  std::string expected = Encode(Numbered("кот", 5));
  expected.pop_back();        // no closing mark yet
  expected.push_back('\0');   // the empty entry 6
  std::string rest = Encode({"кот 7", "кот 8", "кот 9", "кот 10"});
  EXPECT_EQ(dir.Read("data/new.dct"), expected + rest);
  EXPECT_EQ(DictCount, 5);  // the empty entry ends the new dictionary
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "В словаре всего 5 слов");
}

TEST_F(ChooseDictionaryTest, FailedCreateKeepsTheDictionaryInUse) {
  // A folder in the place of the file: the existence test finds no file,
  // and the save fails.
  QDir().mkpath(QString::fromStdString(dir.Data() + "/bad.dct"));
  ModalAnswerer answer;
  answer.FileName("bad");
  answer.Press("OK");
  Click(Form1->SpeedButton18);
  ASSERT_EQ(answer.Texts.size(), 1u);
  EXPECT_EQ(answer.Texts[0], "File access denied.");
  EXPECT_EQ(DictFileName, "t.dct");
  EXPECT_EQ(DictCount, 12);
  EXPECT_EQ(Store(), current);
  EXPECT_EQ(dir.Read("data/t.dct"), Encode(current));
}

TEST_F(ChooseDictionaryTest, RefusedWhileFilling) {
  Filling = 1;
  for (TSpeedButton* button : {&Form1->SpeedButton14, &Form1->SpeedButton18}) {
    ModalAnswerer answer(1000);  // a file dialog would stay unanswered and fail
    answer.Press("OK");
    Click(*button);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], "Идёт заполнение кроссворда: словарь нельзя изменить, пока оно не кончится (F6 — стоп).");
  }
  Filling = 0;
  EXPECT_EQ(DictFileName, "t.dct");
  EXPECT_EQ(Store(), current);
  EXPECT_TRUE(Form1->Panel2.Visible());
}

// A file name that Windows-1251 cannot hold is refused in the dialog, which
// asks again; no other file ("??.dct") is ever loaded or written.
TEST_F(ChooseDictionaryTest, NamesOutsideTheCodePageAreRefused) {
  dir.Write("data/日本.dct", Encode({"дом здание"}));
  dir.Write("data/??.dct", Encode({"лес деревья"}));
  const std::string refusal =
      "В имени файла есть знак U+65E5, которого нет в кодировке Windows-1251. Выберите другое имя.";
  for (TSpeedButton* button : {&Form1->SpeedButton14, &Form1->SpeedButton18}) {
    SCOPED_TRACE(button == &Form1->SpeedButton14 ? "choose" : "create");
    Form1->SpeedButton13Click();
    ModalAnswerer answer;
    answer.FileName(QString::fromUtf8(button == &Form1->SpeedButton14 ? "日本.dct" : "日本"));
    answer.Press("OK");
    answer.FileName("");  // then the user gives up
    Click(*button);
    ASSERT_EQ(answer.Texts.size(), 1u);
    EXPECT_EQ(answer.Texts[0], refusal);
    EXPECT_EQ(DictFileName, "t.dct");
    EXPECT_EQ(Store(), current);
  }
  EXPECT_EQ(dir.Read("data/??.dct"), Encode({"лес деревья"}));
  EXPECT_EQ(dir.Read("data/日本.dct"), Encode({"дом здание"}));
  EXPECT_FALSE(dir.Exists("data/??"));
}

}  // namespace

// Qt's own dialogs speak the language of the system's locale through Qt's
// translations; the program's message boxes keep their English buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/controls.h"
#include "tests/support/support.h"

namespace {

// The texts of the push buttons of the next modal dialog, which is then
// cancelled.
class ButtonTexts {
 public:
  ButtonTexts() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || ++polls_ < 3) return;  // give it a moment to build its buttons
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible()) Texts.push_back(b->text().remove('&'));
      timer_.stop();
      d->reject();
    });
    timer_.start(30);
  }
  std::vector<QString> Texts;
 private:
  QTimer timer_;
  int polls_ = 0;
};

bool Has(const std::vector<QString>& texts, const char* utf8) {
  return std::find(texts.begin(), texts.end(), QString::fromUtf8(utf8)) != texts.end();
}

class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    LoadQtTranslations();
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    LoadQtTranslations();
  }
  ScratchFolder dir;
};

TEST_F(QtDialogsTest, FileAndColourDialogsInTheLocalesLanguage) {
  {
    ButtonTexts seen;
    TOpenDialog open;
    open.InitialDir = dir.Data();
    open.Filter = "*.vk|*.vk";
    EXPECT_FALSE(open.Execute());
    EXPECT_TRUE(Has(seen.Texts, "Отмена")) << seen.Texts.size();
    EXPECT_FALSE(Has(seen.Texts, "Cancel"));
  }
  {
    ButtonTexts seen;
    TColorDialog colour;
    EXPECT_FALSE(colour.Execute());
    EXPECT_TRUE(Has(seen.Texts, "Отмена")) << seen.Texts.size();
  }
}

TEST_F(QtDialogsTest, MessageBoxesKeepTheirEnglishButtons) {
  {
    ButtonTexts seen;
    MessageDlg(W("Кроссворд не готов"), mtInformation, mbOK | mbCancel);
    EXPECT_TRUE(Has(seen.Texts, "OK"));
    EXPECT_TRUE(Has(seen.Texts, "Cancel"));
  }
  {
    ButtonTexts seen;
    Application.ShowException("File not found");
    EXPECT_TRUE(Has(seen.Texts, "OK"));
  }
}

}  // namespace

#include "platform/app.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qtbridge.h"

TApplication Application;

void TApplication::ResetGapStats() {
  last_ = std::chrono::steady_clock::now();
  longestGap_ = std::chrono::nanoseconds(0);
}

void TApplication::Tick() {
  auto now = std::chrono::steady_clock::now();
  if (last_.time_since_epoch().count() == 0) last_ = now;
  if (now - last_ < std::chrono::milliseconds(4)) return;
  if (DispatchEnabled) {
    ++depth_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --depth_;
  }
  auto after = std::chrono::steady_clock::now();
  if (now - last_ > longestGap_) longestGap_ = now - last_;
  last_ = after;
}

void TApplication::ShowException(const std::exception& e) { ShowException(e.what()); }

void TApplication::ShowException(std::string_view message) {
  // The message of a run-time failure is English; Russian texts of the
  // program are Windows-1251.
  std::string text(message);
  if (!text.empty() && text.back() != '.') text.push_back('.');
  QMessageBox box(QMessageBox::Critical, ToQ(Title), ToQ(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

int MessageDlg(std::string_view text, TMsgDlgType type, unsigned buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  const char* caption = "Information";
  switch (type) {
    case mtWarning: icon = QMessageBox::Warning; caption = "Warning"; break;
    case mtError: icon = QMessageBox::Critical; caption = "Error"; break;
    case mtInformation: icon = QMessageBox::Information; caption = "Information"; break;
    case mtConfirmation: icon = QMessageBox::Question; caption = "Confirm"; break;
  }
  QMessageBox::StandardButtons sb;
  if (buttons & mbOK) sb |= QMessageBox::Ok;
  if (buttons & mbCancel) sb |= QMessageBox::Cancel;
  if (!sb) sb = QMessageBox::Ok;
  QMessageBox box(icon, QString::fromLatin1(caption), ToQ(text), sb, QApplication::activeWindow());
  if (buttons & mbCancel) box.setEscapeButton(QMessageBox::Cancel);
  int r = box.exec();
  if (r == QMessageBox::Ok) return mrOk;
  if (r == QMessageBox::Cancel) return mrCancel;
  return (buttons & mbCancel) ? mrCancel : mrOk;
}

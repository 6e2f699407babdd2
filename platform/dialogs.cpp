// The file dialogs (open and save) and the colour dialog, on Qt's own
// dialogs rather than the desktop's.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>

#include "platform/controls.h"
#include "platform/qtbridge.h"
#include "platform/text.h"

bool TOpenDialog::Execute(bool save) {
  QFileDialog dlg(QApplication::activeWindow(), ToQ(Title), ToQ(InitialDir));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The program asks its own overwrite question after the dialog; a second
  // one from the dialog would make the user answer twice.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setFileMode(save || !FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // "description|pattern|description|pattern" as the classic dialogs take it.
  QStringList parts = ToQ(Filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (!FileName.empty()) dlg.selectFile(ToQ(FileName));
  for (;;) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    const QString chosen = dlg.selectedFiles().first();
    // The dialog reads a typed name with a quote as a list of quoted names
    // and returns one of them: a"b would become b. No file name of the
    // program holds a quote, so such a name is refused.
    const auto* typed = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (typed && typed->text().contains(u'"')) {
      MessageDlg(RU("В имени файла не может быть кавычек (\"). Выберите другое имя."), mtWarning, mbOK);
      continue;
    }
    if (const char32_t bad = FirstNotInCp1251(chosen)) {
      MessageDlg(Utf8ToCp1251(QString::asprintf("В имени файла есть знак U+%04X, которого нет в кодировке "
                                                "Windows-1251. Выберите другое имя.",
                                                static_cast<unsigned>(bad))
                                  .toStdString()),
                 mtWarning, mbOK);
      continue;
    }
    FileName = FromQ(chosen);
    return true;
  }
}

bool TColorDialog::Execute() {
  // Qt keeps one set of custom colours for the whole program; this dialog's
  // own go in before it opens and come back when it closes.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(CustomColors[i]));
  // A dialog belongs to the window it is opened over, and the window manager
  // stacks it with that window: over the palette, which stays above the
  // other windows, it comes up above the palette. The active window need not
  // be the form whose swatch was clicked (a window manager may leave the
  // keyboard with the main window).
  QWidget* over = owner_ ? owner_->Widget() : QApplication::activeWindow();
  QColorDialog dlg(ToQColor(Color), over);
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  const bool ok = dlg.exec() == QDialog::Accepted;
  for (int i = 0; i < 16; ++i) CustomColors[i] = FromQRgb(QColorDialog::customColor(i).rgb());
  if (ok) Color = FromQRgb(dlg.selectedColor().rgb());
  return ok;
}

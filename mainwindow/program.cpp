#include "mainwindow/program.h"

#include <QApplication>

#include "mainwindow/otherforms.h"
#include "face/vk1u1_4.h"
#include "shared/um.h"

namespace {

// Every file of the program is reached by a path built from the start
// folder, held in Windows-1251 and in StartDir's 128 characters. A folder
// that cannot be named so would make every file fail, and the window would
// stand empty and unusable: the start is refused with the reason instead.
bool StartFolderRefused() {
  const std::string host = GetCurrentDirHost();
  const std::string named = Utf8ToCp1251(host);
  const char* why = nullptr;
  if (host.empty()) why = "путь к ней не удаётся прочесть";
  else if (Cp1251ToUtf8(named) != host) why = "в её пути есть знаки, которых нет в кодировке Windows-1251";
  else if (named.size() > StartDir.capacity()) why = "её путь длиннее 128 знаков";
  if (!why) return false;
  MessageDlgUtf8(Cat("Velkor не может работать в папке «", host, "»: ", why,
                     ". Выберите другую папку переменной окружения VELKOR_HOME (её путь — не длиннее 128 знаков, "
                     "буквы латиницы или кириллицы) и запустите программу командой scripts/run."),
                 mtError, mbOK);
  return true;
}

}  // namespace

// The start-up sequence. A failure in a step of the main window's creation
// shows the standard error box, skips the remaining creation steps, and
// start-up goes on.
int ProgramMain() {
  if (StartFolderRefused()) return 1;
  // A save cut off while it wrote over a file (the program was killed, the
  // machine went down) gives the file its old bytes back before anything
  // reads it.
  RestoreUnfinishedSaves();
  StartDir = GetCurrentDir();
  Application.Title = "Velkor";
  QApplication::setApplicationName("Velkor");
  LoadQtTranslations();
  Form1 = new TForm1;
  Application.MainForm = Form1;  // the first window created
  Guard([] { Form1->FormCreate(); });
  Form2 = new TForm2;
  Guard([] { Form2->FormCreate(); });  // takes the colours just read
  Form3 = new TForm3;
  Form4 = new TForm4;
  Form5 = new TForm5;
  Form1->ShowCentred();
  int rc = QApplication::exec();
  delete Form5;
  delete Form4;
  delete Form3;
  delete Form2;
  delete Form1;
  Application.MainForm = nullptr;
  return rc;
}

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

// Two copies of the program in one folder would write the same files over
// each other's saves: a second start there ends before it touches a file.
bool AnotherCopyRuns() {
  if (LockStartFolder() == StartFolderLock::Taken) return false;
  MessageDlgUtf8(Cat("Velkor уже работает в папке «", GetCurrentDirHost(),
                     "». Вторая копия программы в той же папке записывала бы те же файлы, что и первая, "
                     "и одна из них потеряла бы свои сохранения. Перейдите к окну, которое уже открыто, "
                     "или закройте его и запустите программу снова."),
                 mtError, mbOK);
  return true;
}

// What the start's repair of cut-off saves kept, and why: the user decides.
void ReportKeptBackups(const std::vector<KeptBackup>& kept) {
  for (const KeptBackup& k : kept) {
    if (k.unreachable) {
      MessageDlgUtf8(Cat("Сохранение файла «", k.file, "» не закончилось, а сейчас до этого файла не добраться. "
                         "Его прежнее содержимое осталось в «", k.backup,
                         "»: при следующем запуске, когда файл будет доступен, программа вернёт его на место."),
                     mtWarning, mbOK);
    } else {
      MessageDlgUtf8(Cat("Сохранение файла «", k.file, "» не закончилось, но с тех пор файл заменён другим. "
                         "Файл оставлен как есть; то, что в нём было до того сохранения, лежит в «", k.backup,
                         "». Удалите эту копию, когда она станет не нужна."),
                     mtWarning, mbOK);
    }
  }
}

// Held from the start's first file to the end of the message loop.
struct StartFolderHeld {
  ~StartFolderHeld() { UnlockStartFolder(); }
};

}  // namespace

// The start-up sequence. A failure in a step of the main window's creation
// shows the standard error box, skips the remaining creation steps, and
// start-up goes on.
int ProgramMain() {
  Application.Title = "Velkor";
  if (StartFolderRefused()) return 1;
  if (AnotherCopyRuns()) return 1;
  StartFolderHeld held;
  // A save cut off while it wrote over a file (the program was killed, the
  // machine went down) gives the file its old bytes back before anything
  // reads it.
  ReportKeptBackups(RestoreUnfinishedSaves());
  StartDir = GetCurrentDir();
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

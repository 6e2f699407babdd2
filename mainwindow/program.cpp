#include "mainwindow/program.h"

#include <QApplication>

#include "mainwindow/otherforms.h"
#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"

// The start-up sequence. A failure in a step of the main window's creation
// shows the standard error box, skips the remaining creation steps, and
// start-up goes on.
int ProgramMain() {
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

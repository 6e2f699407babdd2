#include "mainwindow/program.h"

#include <QApplication>

#include "mainwindow/vk1u1_4.h"
#include "shared/um.h"

int ProgramMain() {
  StartDir = GetCurrentDir();
  Application.Title = "Velkor";
  QApplication::setApplicationName("Velkor");
  Form1 = new TForm1;
  Form1->Show();
  int rc = QApplication::exec();
  delete Form1;
  Form1 = nullptr;
  return rc;
}

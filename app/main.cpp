// The program block: initialise, record the start folder, set the title,
// create the windows (the main window first) and run the message loop.
#include <QApplication>

#include "mainwindow/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return ProgramMain();
}

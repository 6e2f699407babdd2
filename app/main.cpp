// main(): creates the application object, which every window needs, and
// hands over to the start-up sequence (mainwindow/program.cpp), which
// creates the windows and runs the message loop.
#include <QApplication>

#include "mainwindow/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return ProgramMain();
}

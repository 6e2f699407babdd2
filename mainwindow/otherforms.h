// The four secondary windows. They are created at start-up after the main
// window and stay hidden; each is declared in its own unit: the palette
// (mainwindow/colors.h), the advertisement window (face/adwindow.h, reached
// through mainwindow/reklama.h, which fills it), the dictionary statistics
// (dictionary/diction.h) and the dictionary correction
// (dictionary/diccorr.h).
#pragma once
#include "dictionary/diccorr.h"
#include "dictionary/diction.h"
#include "mainwindow/colors.h"
#include "mainwindow/reklama.h"

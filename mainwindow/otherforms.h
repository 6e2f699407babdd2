// The four secondary windows. They are created at start-up after the main
// window and stay hidden; each is declared in its own unit: the palette
// (colors.h), the advertisement window (reklama.h), the dictionary
// statistics (diction.h) and the dictionary correction (diccorr.h).
#pragma once
#include "dictionary/diccorr.h"
#include "dictionary/diction.h"
#include "mainwindow/colors.h"
#include "mainwindow/reklama.h"

// The main window's command handlers that hand a button or a settings
// control over to its subsystem: build and refill with their options, the
// crossword files, export and printing, help, and the dictionary.
#include "construction/build.h"
#include "dictionary/choose.h"
#include "dictionary/diccorr.h"
#include "dictionary/diction.h"
#include "face/vk1u1_4.h"
#include "files/crosswordfile.h"
#include "files/export.h"
#include "face/helpsound.h"
#include "files/printing.h"
#include "shared/um.h"

void TForm1::SpeedButton4Click() { BuildNewCrossword(); }
void TForm1::SpeedButton16Click() { RefillCrossword(); }
void TForm1::ComboBox2Change() { TakeFillTriesFromList(); }
void TForm1::Edit1Change() { TakeMinCellsFromEdit(); }
bool TForm1::UpDown1Changing(int delta) { return StepMinCells(delta); }

void TForm1::SpeedButton2Click() { OpenCrosswordDialog(); }
void TForm1::SpeedButton3Click() { SaveCrossword(); }
void TForm1::SpeedButton11Click() { ExportWebPage(); }
void TForm1::SpeedButton5Click() { PrintWithDialog(); }

void TForm1::FormActivate() { HelpTopic = 0; }
void TForm1::SpeedButton1Click() { ShowHelp(); }

void TForm1::SpeedButton14Click() { ChooseDictionary(); }
void TForm1::SpeedButton18Click() { CreateDictionary(); }
void TForm1::SpeedButton15Click() { ShowDictionaryStatistics(); }
void TForm1::SpeedButton17Click() { ShowDictionaryCorrection(); }

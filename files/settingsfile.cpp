// STUB: placeholder until the settings file routines are written.
#include "files/settingsfile.h"
void LoadSettings() {}
void SaveSettings() {}

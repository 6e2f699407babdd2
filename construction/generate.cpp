// STUB: placeholder until pattern generation is written.
#include "construction/generate.h"
void GeneratePattern() {}
void MakeLatticeTemplate() {}

// Random symmetric patterns and the lattice template.
#pragma once

void GeneratePattern();
void MakeLatticeTemplate();

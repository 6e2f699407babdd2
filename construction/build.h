// The build (F5) and refill (F7) commands.
#pragma once

void BuildNewCrossword();
void RefillCrossword();

// Editing the pattern with the mouse: pencil, eraser, kaleidoscope, clearing.
#pragma once

void ToggleEraser();
void ClearField();

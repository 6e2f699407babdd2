// Help pages and sound effects.
#pragma once
#include <string_view>

void ShowHelp();
// Plays snd/<name>.wav when the sound check box is ticked.
void PlaySoundEffect(std::string_view name);

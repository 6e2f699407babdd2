// The settings file vk.dat in the start folder.
#pragma once

void LoadSettings();
void SaveSettings();

// The dictionary store's file: loading and saving.
#pragma once

void LoadDictionary();
// False when the store holds only part of its file (DictEntriesLeftOut) and
// the user declined to cut the file to it: nothing is written then.
bool SaveDictionary();
// True while a load runs (it dispatches window events, so other commands
// can start in the middle of it).
bool DictionaryLoading();
// Rebuilds the store's lists of entries by answer length (shared/um.h)
// from entries 1 to DictCount: after a load, the fill's rotation and every
// change of the correction window.
void IndexDictionaryByLength();

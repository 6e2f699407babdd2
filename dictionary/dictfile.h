// The dictionary store's file: loading, saving and the coded writer.
#pragma once

void LoadDictionary();
void SaveDictionary();
void WriteCodedWord();
// True while a load runs (it dispatches window events, so other commands
// can start in the middle of it).
bool DictionaryLoading();

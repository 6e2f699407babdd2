// A copy of the dictionary store, to run the same commands twice from the
// same order (once with each scan of the fill).
#pragma once

#include "dictionary/dictfile.h"
#include "shared/um.h"

inline Str128 SavedStore[kDictCapacity + 1];
inline Word SavedStoreCount = 0;

inline void SaveStore() {
  SavedStoreCount = DictCount;
  for (int e = 1; e <= DictCount; ++e) SavedStore[e] = DictEntries[e];
}

inline void RestoreStore() {
  for (int e = 1; e <= SavedStoreCount; ++e) DictEntries[e] = SavedStore[e];
  DictCount = SavedStoreCount;
  // The fill trusts the lists by length to follow the store.
  IndexDictionaryByLength();
}

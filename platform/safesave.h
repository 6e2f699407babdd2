// The crash-safe save (safesave.cpp): the replacing writes of the record
// and text files of rtl.h, the start folder's lock, and the start's repair
// of saves that were cut off. The opening comment of safesave.cpp maps its
// steps and what each leaves on disk when cut off.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// What a replacing write keeps from its open to its close.
struct ReplacingWrite {
  std::string tmpName;       // the temporary file beside the file, where the folder takes new files
  std::string replaced;      // the file it replaces (a link's target)
  std::string inPlace;       // the file the bytes go over at the close, where the folder takes none
  char* gathered = nullptr;  // the new bytes of a write in place, gathered in memory
  std::size_t gatheredSize = 0;
  int refused = 0;           // why the folder took no temporary file
};

// Opens, closes and throws away the writes of RecordFile and TextFile
// (rtl.cpp): with `replace`, a write that replaces the file only when it is
// whole.
std::FILE* OpenForWrite(const std::string& name, bool replace, ReplacingWrite& w);
void CloseWritten(std::FILE*& f, bool replace, ReplacingWrite& w);
void Discard(std::FILE*& f, ReplacingWrite& w);

// The lock of the start folder (the current folder), which one copy of the
// program holds at a time: two in one folder would write the same files.
// The system releases it when the process ends, however it ends.
enum class StartFolderLock { Taken, HeldByAnother };
StartFolderLock LockStartFolder();
void UnlockStartFolder();

// A backup that the start left in the state folder (host paths, UTF-8):
// the file cannot be reached now, or it holds something that the cut-off
// save cannot have left, so it was put there since.
struct KeptBackup {
  std::string file, backup;
  bool unreachable;
};

// Run at start, before any file is read, with the start folder's lock
// held: removes what cut-off saves left in the start folder and the folders
// in it (temporary files no save writes any more), and puts the old bytes
// back into every file that a save was writing over when the program ended
// in the middle of it, where the file holds what that save could have left
// and no copy of the program runs in the backup's start folder. Returns the
// backups it kept.
std::vector<KeptBackup> RestoreUnfinishedSaves();

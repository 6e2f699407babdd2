// The run-time library the program is written against: current folder,
// record files and text files that raise EInOutError with fixed texts,
// rounding, "a text read as a number", folder search and the random
// generator.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safesave.h"

// A failed file operation. The message is the fixed English text of the
// error code, as the standard error box shows it.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int ErrorCode;
  static std::string TextOf(int code);
};

// Any other failure of the program's own that ends a command with the
// standard error box.
class EProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Changes the current folder; raises EInOutError when it does not exist.
void ChDir(std::string_view path);
std::string GetCurrentDir();
// The current folder as the host names it (UTF-8), empty when it cannot be
// read; for telling a folder that Windows-1251 cannot name.
std::string GetCurrentDirHost();

// A file of fixed-size records (1, 2 or 4096 bytes), opened, used and closed
// within one routine. The file name is Windows-1251 text relative to the
// current folder.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void Assign(std::string_view name);
  // Opens an existing file for reading.
  void Reset(int recordSize);
  // Creates or truncates the file for writing. With `replaceWhenClosed` the
  // bytes go to a temporary file beside it that replaces the named file only
  // when Close succeeds; until then the old file stays whole. Where the
  // folder takes no new file, they are gathered and go over the file itself
  // at Close, its old bytes backed up under the user's state folder until
  // they are all written (see RestoreUnfinishedSaves).
  void Rewrite(int recordSize, bool replaceWhenClosed = false);
  // Reads up to `count` records; returns how many whole records were read
  // (a short read at the end is no error).
  int BlockRead(void* buf, int count);
  // Reads the next record; at the end of the file the bytes of a last,
  // shorter record. Returns the number of bytes read (0 at the end).
  int ReadRecordBytes(void* buf);
  void BlockWrite(const void* buf, int count);
  // Size in records.
  long long FileSize();
  void Close();
  // Closes after a failure: a file opened with replaceWhenClosed is thrown
  // away and the named file stays as it was.
  void Abandon();
  bool IsOpen() const { return f_ != nullptr; }

 private:
  std::string name_;
  ReplacingWrite save_;
  std::FILE* f_ = nullptr;
  int recSize_ = 1;
  bool replace_ = false;
};

// A text file of CR LF lines (a lone LF also ends a line when read).
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(std::string_view name);
  void Reset();
  void Rewrite(bool replaceWhenClosed = false);
  // Reads one line without its end; at the end of the file reads "".
  std::string ReadLn();
  bool Eof();
  void Write(std::string_view s);
  void WriteLn(std::string_view s);
  void Close();
  void Abandon();
  bool IsOpen() const { return f_ != nullptr; }

 private:
  std::string name_;
  ReplacingWrite save_;
  std::FILE* f_ = nullptr;
  bool replace_ = false;
};

// The existence test: the file counts as present when it can be opened for
// reading and closed again; the failure is collected, not raised.
bool FileOpensForReading(std::string_view name);

// Names in `folder` (relative or absolute) whose name matches `mask`
// ('*' and '?'), letter case ignored; plain files only, sorted.
std::vector<std::string> FindFiles(std::string_view folder, std::string_view mask);

// Round to nearest, a half going to the even neighbour.
long long RoundHalfEven(double v);

// A text read as a number: leading blanks skipped, then the leading digits;
// 0 when there are none. Very long digit runs keep the low bits, as a
// narrower receiving variable would.
std::uint32_t TextToNumber(std::string_view s);

// A 32-bit linear congruential generator, seeded afresh where the program
// says so.
class RandomGen {
 public:
  void Seed(std::uint32_t s) { state_ = s; }
  void Randomize();  // from a high-resolution clock
  // A whole number 0 <= r < range (0 when range is 0).
  std::uint32_t Random(std::uint32_t range);
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};
extern RandomGen Rng;

/*
 * Implements the run-time helpers. Windows-1251 names become UTF-8 host names, POSIX and stdio
 * calls do the work, and failures become EInOutError codes via errno. RecordFile and TextFile hold
 * a FILE* that Reset opens for reading and Rewrite obtains from OpenForWrite. Close and Abandon go
 * through CloseWritten and Discard, which leave the FILE* null. Any operation on an unopened file
 * raises code 103.
 */
#include "platform/rtl.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cmath>

#include "platform/hostfile.h"
#include "platform/text.h"

namespace {

// An unlisted errno e becomes 1000 + e, which TextOf shows as "I/O error" with that number; errno
// 0 counts as access denied.
int CodeOfErrno(int e) {
  switch (e) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case ENOSPC:
    case EDQUOT: return 101;
    default: return e == 0 ? 5 : 1000 + e;
  }
}

std::FILE* OpenForRead(const std::string& name) {
  std::string host = HostName(name);
  // A folder is refused here with EISDIR, which maps to code 5.
  if (IsDirectory(host)) { errno = EISDIR; return nullptr; }
  return std::fopen(host.c_str(), "rb");
}

}  // namespace

// Windows-1251 names go to the file system as UTF-8.
std::string HostName(std::string_view name) { return Cp1251ToUtf8(name); }

// errno is read at this call, so callers raise before any other call can change it.
void RaiseErrno() { throw EInOutError(CodeOfErrno(errno)); }

bool IsDirectory(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

EInOutError::EInOutError(int code) : std::runtime_error(TextOf(code)), ErrorCode(code) {}

std::string EInOutError::TextOf(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

void ChDir(std::string_view path) {
  std::string host = HostName(path);
  if (::chdir(host.c_str()) != 0) {
    // A missing folder is reported as a bad path rather than a missing file.
    throw EInOutError(errno == ENOENT ? 3 : CodeOfErrno(errno));
  }
}

std::string GetCurrentDir() { return Utf8ToCp1251(GetCurrentDirHost()); }

std::string GetCurrentDirHost() {
  char buf[4096];
  // A path longer than the buffer makes getcwd fail and yields the empty string.
  if (!::getcwd(buf, sizeof buf)) return std::string();
  return buf;
}

// ---- RecordFile ----

RecordFile::~RecordFile() { Discard(f_, save_); }

void RecordFile::Assign(std::string_view name) { name_ = std::string(name); }

void RecordFile::Reset(int recordSize) {
  if (f_) Close();
  recSize_ = recordSize;
  f_ = OpenForRead(name_);
  if (!f_) RaiseErrno();
}

void RecordFile::Rewrite(int recordSize, bool replaceWhenClosed) {
  if (f_) Close();
  recSize_ = recordSize;
  replace_ = replaceWhenClosed;
  // OpenForWrite raises on failure itself, so no check follows.
  f_ = OpenForWrite(name_, replace_, save_);
}

int RecordFile::BlockRead(void* buf, int count) {
  if (!f_) throw EInOutError(103);
  // fread counts whole records only, so a trailing partial record is read but not counted. A short
  // count without ferror means the end of the file.
  std::size_t n = std::fread(buf, recSize_, count, f_);
  if (n < static_cast<std::size_t>(count) && std::ferror(f_)) RaiseErrno();
  return static_cast<int>(n);
}

int RecordFile::ReadRecordBytes(void* buf) {
  if (!f_) throw EInOutError(103);
  // Byte-sized items let a final partial record count, so 3 bytes left of a 4096-byte record
  // return 3.
  std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(recSize_), f_);
  if (n < static_cast<std::size_t>(recSize_) && std::ferror(f_)) RaiseErrno();
  return static_cast<int>(n);
}

void RecordFile::BlockWrite(const void* buf, int count) {
  if (!f_) throw EInOutError(103);
  if (std::fwrite(buf, recSize_, count, f_) != static_cast<std::size_t>(count)) RaiseErrno();
}

long long RecordFile::FileSize() {
  if (!f_) throw EInOutError(103);
  // Seeks to the end and back to keep the current position. The division drops a partial last
  // record.
  long pos = std::ftell(f_);
  std::fseek(f_, 0, SEEK_END);
  long end = std::ftell(f_);
  std::fseek(f_, pos, SEEK_SET);
  return end / recSize_;
}

void RecordFile::Close() {
  if (f_) CloseWritten(f_, replace_, save_);
}

void RecordFile::Abandon() { Discard(f_, save_); }

// ---- TextFile ----

TextFile::~TextFile() { Discard(f_, save_); }

void TextFile::Assign(std::string_view name) { name_ = std::string(name); }

void TextFile::Reset() {
  if (f_) Close();
  f_ = OpenForRead(name_);
  if (!f_) RaiseErrno();
}

void TextFile::Rewrite(bool replaceWhenClosed) {
  if (f_) Close();
  replace_ = replaceWhenClosed;
  f_ = OpenForWrite(name_, replace_, save_);
}

std::string TextFile::ReadLn() {
  if (!f_) throw EInOutError(103);
  std::string line;
  int c;
  while ((c = std::fgetc(f_)) != EOF) {
    // LF, CR LF and a lone CR all end a line. After a CR the next character is pushed back unless
    // it is LF, so "a\rb" reads as "a" then "b".
    if (c == '\n') break;
    if (c == '\r') {
      int d = std::fgetc(f_);
      if (d != '\n' && d != EOF) std::ungetc(d, f_);
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(f_)) RaiseErrno();
  return line;
}

bool TextFile::Eof() {
  if (!f_) throw EInOutError(103);
  // Peeks one character and pushes it back, so Eof consumes nothing.
  int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

void TextFile::Write(std::string_view s) {
  if (!f_) throw EInOutError(103);
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size()) RaiseErrno();
}

void TextFile::WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

void TextFile::Close() {
  if (f_) CloseWritten(f_, replace_, save_);
}

void TextFile::Abandon() { Discard(f_, save_); }

bool FileOpensForReading(std::string_view name) {
  std::FILE* f = OpenForRead(std::string(name));
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::vector<std::string> FindFiles(std::string_view folder, std::string_view mask) {
  std::vector<std::string> out;
  // An empty folder means the current one. A folder that cannot be opened gives an empty list, not
  // an error.
  std::string host = HostName(folder.empty() ? std::string_view(".") : folder);
  DIR* d = ::opendir(host.c_str());
  if (!d) return out;
  std::string m = HostName(mask);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (::fnmatch(m.c_str(), n.c_str(), FNM_CASEFOLD) != 0) continue;
    // stat follows links, so a link to a folder is left out and a link to a file is kept.
    if (IsDirectory(host + "/" + n)) continue;
    out.push_back(Utf8ToCp1251(n));
  }
  ::closedir(d);
  // readdir gives no set order; the names are sorted bytewise as Windows-1251 text.
  std::sort(out.begin(), out.end());
  return out;
}

// nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5 gives 4.
long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::uint32_t TextToNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::uint32_t n = 0;
  // For example, "  42abc" gives 42. The product wraps modulo 2^32, so "4294967296" gives 0.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    n = n * 10u + static_cast<std::uint32_t>(s[i] - '0');
    ++i;
  }
  return n;
}

RandomGen Rng;

void RandomGen::Randomize() {
  auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  state_ = static_cast<std::uint32_t>(t ^ (t >> 32));
}

std::uint32_t RandomGen::Random(std::uint32_t range) {
  state_ = state_ * 134775813u + 1u;
  // Takes the high half of state × range: with range 6 and state 0x80000000 the result is 3.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * range) >> 32);
}

#include "platform/rtl.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cmath>

#include "platform/text.h"

namespace {

// Windows-1251 names go to the file system as UTF-8.
std::string HostName(std::string_view name) { return Cp1251ToUtf8(name); }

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

[[noreturn]] void RaiseErrno() { throw EInOutError(CodeOfErrno(errno)); }

bool IsDirectory(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* OpenForRead(const std::string& name) {
  std::string host = HostName(name);
  if (IsDirectory(host)) { errno = EISDIR; return nullptr; }
  return std::fopen(host.c_str(), "rb");
}

// The file a replacing write takes the place of: the named file itself, or
// for a symbolic link the file it points to, so that the link stays a link
// and its target gets the new contents. Empty for a link to nothing, which
// is written through in place.
std::string ReplacedFile(const std::string& host) {
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
  char* target = ::realpath(host.c_str(), nullptr);
  if (!target) return std::string();
  std::string out = target;
  std::free(target);
  return out;
}

constexpr std::string_view kTmpEnding = ".tmp~";

// Gives a new file the mode, owner and group of the file it is to replace.
// Owner and group go first (changing them may clear the set-id bits) and
// only as far as the user may change them: the group of his own file,
// anything as root. False when the mode cannot be set.
bool TakeOverAttributes(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The file keeps the user's own group; the mode still carries over.
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Opens a file for writing. With `replace` the bytes go to a temporary file
// beside the file (its name left in `tmpName`), which takes the file's
// place only when CloseWritten succeeds; a symbolic link is followed, so
// that it stays a link and its target gets the new contents. The
// temporary file takes over the file's mode, owner and group, so a save
// changes nothing the user set on the file. Where the folder allows no new
// file but the file itself may be written, or the mode cannot be carried
// over, the bytes go straight into the file, as a plain rewrite would.
std::FILE* OpenForWrite(const std::string& name, bool replace, std::string& tmpName) {
  std::string host = HostName(name);
  if (IsDirectory(host)) throw EInOutError(5);
  tmpName.clear();
  const std::string target = replace ? ReplacedFile(host) : std::string();
  if (!target.empty()) {
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A file the user made read-only stays as it is, as a plain rewrite
    // would leave it; the rename alone would not ask.
    if (exists && ::access(target.c_str(), W_OK) != 0) RaiseErrno();
    const std::string tmp = target + std::string(kTmpEnding);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      // Left over from a save that was cut off.
      ::unlink(tmp.c_str());
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd >= 0 && exists && !TakeOverAttributes(fd, old)) {
      ::close(fd);
      ::unlink(tmp.c_str());
      fd = -1;
      errno = EPERM;
    }
    if (fd >= 0) {
      std::FILE* f = ::fdopen(fd, "wb");
      if (!f) {
        const int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        RaiseErrno();
      }
      tmpName = tmp;
      return f;
    }
    if (!exists || (errno != EACCES && errno != EPERM && errno != EROFS)) RaiseErrno();
    host = target;
  }
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) RaiseErrno();
  return f;
}

// Closes a file of OpenForWrite. A temporary file replaces the named one
// only when every byte has reached the disk; otherwise it is removed and the
// failure raised, and the named file stays as it was.
void CloseWritten(std::FILE*& f, bool replace, std::string& tmpName) {
  bool ok = std::fflush(f) == 0;
  int err = errno;
  if (replace) ok = ok && ::fsync(fileno(f)) == 0;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && errno == 0) errno = err;
  f = nullptr;
  if (tmpName.empty()) {
    if (!ok) RaiseErrno();
    return;
  }
  std::string tmp = tmpName;
  tmpName.clear();
  // The temporary file lies beside the file it replaces (a link's target).
  const std::string replaced = tmp.substr(0, tmp.size() - kTmpEnding.size());
  if (!ok || std::rename(tmp.c_str(), replaced.c_str()) != 0) {
    int e = errno;
    std::remove(tmp.c_str());
    errno = e;
    RaiseErrno();
  }
}

// Closes without keeping anything of a replacing write.
void Discard(std::FILE*& f, std::string& tmpName) {
  if (f) std::fclose(f);
  f = nullptr;
  if (!tmpName.empty()) std::remove(tmpName.c_str());
  tmpName.clear();
}

}  // namespace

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
  if (!::getcwd(buf, sizeof buf)) return std::string();
  return buf;
}

// ---- RecordFile ----

RecordFile::~RecordFile() { Discard(f_, tmpName_); }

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
  f_ = OpenForWrite(name_, replace_, tmpName_);
}

int RecordFile::BlockRead(void* buf, int count) {
  if (!f_) throw EInOutError(103);
  std::size_t n = std::fread(buf, recSize_, count, f_);
  if (n < static_cast<std::size_t>(count) && std::ferror(f_)) RaiseErrno();
  return static_cast<int>(n);
}

int RecordFile::ReadRecordBytes(void* buf) {
  if (!f_) throw EInOutError(103);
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
  long pos = std::ftell(f_);
  std::fseek(f_, 0, SEEK_END);
  long end = std::ftell(f_);
  std::fseek(f_, pos, SEEK_SET);
  return end / recSize_;
}

void RecordFile::Close() {
  if (f_) CloseWritten(f_, replace_, tmpName_);
}

void RecordFile::Abandon() { Discard(f_, tmpName_); }

// ---- TextFile ----

TextFile::~TextFile() { Discard(f_, tmpName_); }

void TextFile::Assign(std::string_view name) { name_ = std::string(name); }

void TextFile::Reset() {
  if (f_) Close();
  f_ = OpenForRead(name_);
  if (!f_) RaiseErrno();
}

void TextFile::Rewrite(bool replaceWhenClosed) {
  if (f_) Close();
  replace_ = replaceWhenClosed;
  f_ = OpenForWrite(name_, replace_, tmpName_);
}

std::string TextFile::ReadLn() {
  if (!f_) throw EInOutError(103);
  std::string line;
  int c;
  while ((c = std::fgetc(f_)) != EOF) {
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
  if (f_) CloseWritten(f_, replace_, tmpName_);
}

void TextFile::Abandon() { Discard(f_, tmpName_); }

bool FileOpensForReading(std::string_view name) {
  std::FILE* f = OpenForRead(std::string(name));
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::vector<std::string> FindFiles(std::string_view folder, std::string_view mask) {
  std::vector<std::string> out;
  std::string host = HostName(folder.empty() ? std::string_view(".") : folder);
  DIR* d = ::opendir(host.c_str());
  if (!d) return out;
  std::string m = HostName(mask);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (::fnmatch(m.c_str(), n.c_str(), FNM_CASEFOLD) != 0) continue;
    if (IsDirectory(host + "/" + n)) continue;
    out.push_back(Utf8ToCp1251(n));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::uint32_t TextToNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::uint32_t n = 0;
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
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * range) >> 32);
}

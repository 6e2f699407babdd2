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


// ---- Saves over the file itself ----
//
// Where the folder allows no new file beside the one saved, the new bytes go
// over the file itself. Its old bytes are first copied to a backup under the
// user's state folder, and the backup is removed only once the new bytes are
// all on the disk and the file is cut to their length. A save cut off in
// between (a kill, a crash, a logout, a full disk) leaves the backup, which
// is put back over the file when the failure is seen, or at the next start
// (RestoreUnfinishedSaves).

constexpr std::string_view kBackupPrefix = "unfinished-";
constexpr std::string_view kBackupTag = "Velkor: old bytes of a file whose save did not finish\n";
constexpr std::string_view kPartEnding = ".part";

// $XDG_STATE_HOME/velkor, else ~/.local/state/velkor; empty when neither is
// known.
std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/velkor";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/velkor";
  return std::string();
}

bool MakeFolders(const std::string& path) {
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return IsDirectory(path);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return n == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The backup's name: the file's path hashed (64-bit FNV-1a), so that each
// file has one backup at most.
std::string BackupOf(const std::string& folder, const std::string& path) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return folder + "/" + std::string(kBackupPrefix) + name;
}

// Writes `bytes` over the file from its start and cuts it after them. The
// file is never emptied first.
bool OverwriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

void DropBackup(const std::string& backup) {
  ::unlink(backup.c_str());
  SyncFolder(backup.substr(0, backup.rfind('/')));
}

// A backup holds its tag, the length of the file's path and the path on one
// line, the path, then the file's old bytes. It puts those bytes back over
// the file and goes; it stays when the file cannot be written yet. A file
// removed since is not made again.
bool RestoreBackup(const std::string& backup) {
  std::string all;
  if (!ReadWhole(backup, all)) return false;
  const std::string_view v = all;
  std::size_t eol = v.find('\n', kBackupTag.size());
  if (!v.starts_with(kBackupTag) || eol == std::string_view::npos) {
    DropBackup(backup);  // not one of ours, or not whole: it was never renamed into place
    return true;
  }
  const std::size_t length = TextToNumber(v.substr(kBackupTag.size(), eol - kBackupTag.size()));
  if (eol + 1 + length > v.size()) {
    DropBackup(backup);
    return true;
  }
  const std::string path(v.substr(eol + 1, length));
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !OverwriteInPlace(path, v.substr(eol + 1 + length))) return false;
  DropBackup(backup);
  return true;
}

// Copies the file's bytes to its backup (written whole under another name,
// then renamed into place). A backup already there is from a save of this
// file that was cut off and left it a mixture: it is put back first.
bool BackUp(const std::string& path, std::string& backup) {
  const std::string folder = StateFolder();
  if (folder.empty() || !MakeFolders(folder)) return false;
  const std::string name = BackupOf(folder, path);
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && !RestoreBackup(name)) return false;
  std::string old;
  if (!ReadWhole(path, old)) return false;
  const std::string part = name + std::string(kPartEnding);
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, kBackupTag) && WriteAll(fd, std::to_string(path.size()) + "\n") && WriteAll(fd, path) &&
            WriteAll(fd, old) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(part.c_str(), name.c_str()) != 0) {
    ::unlink(part.c_str());
    return false;
  }
  SyncFolder(folder);
  backup = name;
  return true;
}

// Opens an existing file to write the new bytes over its old ones, after
// they have been backed up. Raises the error that refused the temporary
// file when no backup can be made: the file is then not touched.
std::FILE* OpenInPlace(const std::string& target, std::string& backupName) {
  const int refused = errno;
  char* absolute = ::realpath(target.c_str(), nullptr);
  const std::string path = absolute ? absolute : "";
  std::free(absolute);
  if (path.empty() || !BackUp(path, backupName)) {
    backupName.clear();
    errno = refused;
    RaiseErrno();
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;  // fdopen does not empty the file
  if (!f) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    DropBackup(backupName);
    backupName.clear();
    errno = e;
    RaiseErrno();
  }
  return f;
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
// over, the bytes go over the file itself, its old bytes kept in a backup
// until the new ones are all written (OpenInPlace).
std::FILE* OpenForWrite(const std::string& name, bool replace, std::string& tmpName, std::string& backupName) {
  std::string host = HostName(name);
  if (IsDirectory(host)) throw EInOutError(5);
  tmpName.clear();
  backupName.clear();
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
    return OpenInPlace(target, backupName);
  }
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) RaiseErrno();
  return f;
}

// Closes a file of OpenForWrite. A temporary file replaces the named one
// only when every byte has reached the disk; otherwise it is removed and the
// failure raised, and the named file stays as it was.
void CloseWritten(std::FILE*& f, bool replace, std::string& tmpName, std::string& backupName) {
  bool ok = std::fflush(f) == 0;
  int err = errno;
  // Written over the old bytes: the file ends where the new ones end.
  if (ok && !backupName.empty()) {
    const off_t end = ::ftello(f);
    ok = end >= 0 && ::ftruncate(fileno(f), end) == 0;
    err = errno;
  }
  if (replace) ok = ok && ::fsync(fileno(f)) == 0;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && errno == 0) errno = err;
  f = nullptr;
  if (!backupName.empty()) {
    const std::string backup = backupName;
    backupName.clear();
    if (!ok) {
      const int e = errno;
      RestoreBackup(backup);
      errno = e;
      RaiseErrno();
    }
    DropBackup(backup);
    return;
  }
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
void Discard(std::FILE*& f, std::string& tmpName, std::string& backupName) {
  if (f) std::fclose(f);
  f = nullptr;
  if (!tmpName.empty()) std::remove(tmpName.c_str());
  tmpName.clear();
  // Bytes written over the file so far give way to its old ones again.
  if (!backupName.empty()) RestoreBackup(backupName);
  backupName.clear();
}

}  // namespace

void RestoreUnfinishedSaves() {
  const std::string folder = StateFolder();
  DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n.starts_with(kBackupPrefix)) names.emplace_back(n);
  }
  ::closedir(d);
  for (const std::string& n : names) {
    // A backup not yet renamed into place: the file was not touched yet.
    if (std::string_view(n).ends_with(kPartEnding)) ::unlink((folder + "/" + n).c_str());
    else RestoreBackup(folder + "/" + n);
  }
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
  if (!::getcwd(buf, sizeof buf)) return std::string();
  return buf;
}

// ---- RecordFile ----

RecordFile::~RecordFile() { Discard(f_, tmpName_, backupName_); }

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
  f_ = OpenForWrite(name_, replace_, tmpName_, backupName_);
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
  if (f_) CloseWritten(f_, replace_, tmpName_, backupName_);
}

void RecordFile::Abandon() { Discard(f_, tmpName_, backupName_); }

// ---- TextFile ----

TextFile::~TextFile() { Discard(f_, tmpName_, backupName_); }

void TextFile::Assign(std::string_view name) { name_ = std::string(name); }

void TextFile::Reset() {
  if (f_) Close();
  f_ = OpenForRead(name_);
  if (!f_) RaiseErrno();
}

void TextFile::Rewrite(bool replaceWhenClosed) {
  if (f_) Close();
  replace_ = replaceWhenClosed;
  f_ = OpenForWrite(name_, replace_, tmpName_, backupName_);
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
  if (f_) CloseWritten(f_, replace_, tmpName_, backupName_);
}

void TextFile::Abandon() { Discard(f_, tmpName_, backupName_); }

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

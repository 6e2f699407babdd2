// The crash-safe save.
//
// A save never leaves less than the old file, and two saves never share a
// file of their own:
// - Where the folder takes new files, the bytes go to a temporary file
//   beside the file, "<name>.XXXXXX.tmp~", made with exclusive creation, so
//   each save has its own. It takes the file's place once every byte is on
//   the disk. Cut off, the save leaves the file whole and its temporary
//   file behind, which the next start in the same start folder removes.
// - Where the folder takes no new file but the file may be written, the new
//   bytes are gathered in memory. At the close the file's old bytes and the
//   new ones are written to a backup under the user's state folder (as
//   "....part", renamed once whole), then the new bytes go over the file,
//   which is cut after them, and the backup goes. Cut off before the
//   rename, the save leaves the file untouched and a ".part" that the next
//   start removes; after it, the file holds the old bytes, the new bytes, or
//   a first part of the new followed by the rest of the old, and the next
//   start in the same start folder puts the old bytes back. A file that
//   holds anything else was put there since: the start leaves it and the
//   backup, and says so.
// Every temporary file and ".part" is locked (flock) by its writer while it
// is written, so a start removes only what nobody writes. A start restores
// only the backups of a start folder that no running copy of the program
// holds (LockStartFolder).
//
// Its divisions, in this order:
//   folders and whole files   StateFolder, MakeFolders, WriteAll, ReadWhole,
//                             SyncFolder
//   locks                     LockFolder, UnlockFolder, RemoveIfLeftOver,
//                             MakeOwnFile (a file of one's own, locked)
//   backups                   BackupStem, OverwriteInPlace, DropBackup,
//                             ParseBackup (the stored layout), LeftBySave
//                             (what a cut-off save can have left), BackUp,
//                             WriteInPlace
//   the writes of rtl.cpp     OpenForWrite (temporary file or GatherInPlace),
//                             CloseWritten, Discard
//   the start                 LockStartFolder, RestoreUnfinishedSaves (with
//                             RestoreBackup, RemoveLeftoverTemporaryFiles)

#include "platform/safesave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/hostfile.h"
#include "platform/rtl.h"

namespace {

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

constexpr std::string_view kBackupPrefix = "unfinished-";
// The backups of the program's first version held the file's path and its
// old bytes; a backup now holds its start folder, the path, the old and the
// new bytes.
constexpr std::string_view kBackupTagV1 = "Velkor: old bytes of a file whose save did not finish\n";
constexpr std::string_view kBackupTag = "Velkor: old and new bytes of a file whose save did not finish, 2\n";
constexpr std::string_view kPartEnding = ".part";
constexpr std::string_view kTmpEnding = ".tmp~";

// The start folder whose lock this process holds (its real path), and the
// lock's descriptor (-1 where the file system has no locks).
std::string LockedFolder;
int LockedFolderFd = -1;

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
    if (at == std::string::npos) {
      if (IsDirectory(path)) return true;
      errno = ENOTDIR;
      return false;
    }
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = ENOSPC;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// False with errno set when the file cannot be read whole.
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
  const int e = errno;
  ::close(fd);
  errno = e;
  return n == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FolderOf(const std::string& path) { return path.substr(0, std::max<std::size_t>(path.rfind('/'), 1)); }

// Takes the lock of a folder without waiting. The descriptor; -1 with
// errno EWOULDBLOCK when another process holds it, with another errno when
// the folder cannot be opened or locked.
int LockFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// LOCK_UN releases the lock even where a child process still has the
// descriptor open.
void UnlockFolder(int fd) {
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

// Removes a temporary file or a ".part" that no one writes any more; one
// that its save still writes is locked and stays.
void RemoveIfLeftOver(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

// A file of its own made beside `stem` with exclusive creation:
// stem + ".XXXXXX" + ending, locked for its writer. -1 with errno set.
int MakeOwnFile(const std::string& stem, std::string_view ending, std::string& name) {
  std::string pattern = stem + ".XXXXXX" + std::string(ending);
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(ending.size()), O_CLOEXEC);
  if (fd < 0) return -1;
  ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: no one else has it open
  name = pattern;
  return fd;
}

// The mode a new file gets from the user's file-creation mask.
mode_t NewFileMode() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

// The start of a backup's name: the file's path hashed (64-bit FNV-1a),
// so that the backups of one file are seen together.
std::string BackupStem(const std::string& folder, const std::string& path) {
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
  const int e = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok && errno == 0) errno = e;
  return ok;
}

void DropBackup(const std::string& backup) {
  ::unlink(backup.c_str());
  SyncFolder(FolderOf(backup));
}

// A backup as its file holds it: the tag; the lengths of the start folder,
// the path, the old and the new bytes on one line; then those four.
struct Backup {
  std::string folder, path, oldBytes, newBytes;
  bool hasNew = false;  // false for a backup of the first version
};

// Reads the numbers of a line of decimal numbers separated by blanks.
std::vector<std::size_t> NumbersOf(std::string_view line) {
  std::vector<std::size_t> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] < '0' || line[i] > '9') return {};
    std::size_t n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      if (n > (SIZE_MAX - 9) / 10) return {};
      n = n * 10 + static_cast<std::size_t>(line[i] - '0');
    }
    out.push_back(n);
    if (i < line.size() && line[i++] != ' ') return {};
  }
  return out;
}

// False when the bytes are not a whole backup.
bool ParseBackup(std::string_view v, Backup& b) {
  const bool first = v.starts_with(kBackupTagV1);
  if (!first && !v.starts_with(kBackupTag)) return false;
  const std::size_t from = first ? kBackupTagV1.size() : kBackupTag.size();
  const std::size_t eol = v.find('\n', from);
  if (eol == std::string_view::npos) return false;
  const std::vector<std::size_t> n = NumbersOf(v.substr(from, eol - from));
  std::string_view rest = v.substr(eol + 1);
  if (first) {
    if (n.size() != 1 || n[0] > rest.size()) return false;
    b.path = rest.substr(0, n[0]);
    b.oldBytes = rest.substr(n[0]);
    b.folder = FolderOf(b.path);
    b.hasNew = false;
    return true;
  }
  if (n.size() != 4) return false;
  std::size_t total = 0;
  for (std::size_t k : n) {
    if (k > rest.size() - total) return false;
    total += k;
  }
  if (total != rest.size()) return false;
  b.folder = rest.substr(0, n[0]);
  b.path = rest.substr(n[0], n[1]);
  b.oldBytes = rest.substr(n[0] + n[1], n[2]);
  b.newBytes = rest.substr(n[0] + n[1] + n[2], n[3]);
  b.hasNew = true;
  return true;
}

// Whether the file's bytes are what a save writing `fresh` over `old` from
// the start could have left: the old bytes, the new bytes, or a first part
// of the new followed by the rest of the old.
bool LeftBySave(std::string_view now, std::string_view old, std::string_view fresh) {
  if (now == old || now == fresh) return true;
  std::size_t same = 0;  // how far the file begins as the new bytes
  while (same < now.size() && same < fresh.size() && now[same] == fresh[same]) ++same;
  // Past the old end the file holds new bytes only.
  if (now.size() > old.size()) return same == now.size();
  if (now.size() < old.size()) return false;  // cut short only once all new bytes are in
  std::size_t rest = now.size();  // where the rest of the old begins
  while (rest > 0 && now[rest - 1] == old[rest - 1]) --rest;
  return rest <= same;
}

// Writes a backup of the file's old and new bytes, whole under a name of
// its own and then renamed into place. False with errno set.
bool BackUp(const std::string& path, std::string_view old, std::string_view fresh, int refused,
            std::string& backup) {
  const std::string folder = StateFolder();
  if (folder.empty()) {
    errno = refused;  // nowhere to keep the old bytes: the refusal of the temporary file stands
    return false;
  }
  if (!MakeFolders(folder)) return false;
  std::string part;
  const int fd = MakeOwnFile(BackupStem(folder, path), kPartEnding, part);
  if (fd < 0) return false;
  const std::string start = LockedFolder.empty() ? FolderOf(path) : LockedFolder;
  const std::string lengths = std::to_string(start.size()) + " " + std::to_string(path.size()) + " " +
                              std::to_string(old.size()) + " " + std::to_string(fresh.size()) + "\n";
  const std::string name = part.substr(0, part.size() - kPartEnding.size());
  bool ok = WriteAll(fd, kBackupTag) && WriteAll(fd, lengths) && WriteAll(fd, start) && WriteAll(fd, path) &&
            WriteAll(fd, old) && WriteAll(fd, fresh) && ::fsync(fd) == 0;
  ok = ok && std::rename(part.c_str(), name.c_str()) == 0;
  const int e = errno;
  ::close(fd);  // after the rename: the lock covers the whole of the writing
  if (!ok) {
    ::unlink(part.c_str());
    errno = e;
    return false;
  }
  SyncFolder(folder);
  backup = name;
  return true;
}

// The new bytes of a save in place go over the file, after its old bytes
// and the new ones have been backed up. Raises the error of the step that
// failed; the file then holds its old bytes, or the backup stays for the
// next start to put them back.
void WriteInPlace(const std::string& path, std::string_view fresh, int refused) {
  std::string old;
  if (!ReadWhole(path, old)) RaiseErrno();
  std::string backup;
  if (!BackUp(path, old, fresh, refused, backup)) RaiseErrno();
  if (!OverwriteInPlace(path, fresh)) {
    const int e = errno;
    if (OverwriteInPlace(path, old)) DropBackup(backup);
    errno = e;
    RaiseErrno();
  }
  DropBackup(backup);
}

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

// Gathers the bytes of a save in place in memory, to be written at the
// close; the file must open for writing now, so that a refusal comes at
// once and the file is not touched.
std::FILE* GatherInPlace(const std::string& target, ReplacingWrite& w) {
  const int refused = errno;
  char* absolute = ::realpath(target.c_str(), nullptr);
  const std::string path = absolute ? absolute : "";
  std::free(absolute);
  if (path.empty()) {
    errno = refused;
    RaiseErrno();
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) RaiseErrno();
  ::close(fd);
  std::FILE* f = ::open_memstream(&w.gathered, &w.gatheredSize);
  if (!f) RaiseErrno();
  w.inPlace = path;
  w.refused = refused;
  return f;
}

}  // namespace

// Opens a file for writing. With `replace` the bytes go to a temporary file
// of their own beside the file (its name left in `w`), which takes the
// file's place only when CloseWritten succeeds; a symbolic link is
// followed, so that it stays a link and its target gets the new contents.
// The temporary file takes over the file's mode, owner and group, so a
// save changes nothing the user set on the file. Where the folder allows no
// new file but the file itself may be written, or the mode cannot be
// carried over, the bytes are gathered to go over the file itself at the
// close (WriteInPlace).
std::FILE* OpenForWrite(const std::string& name, bool replace, ReplacingWrite& w) {
  std::string host = HostName(name);
  if (IsDirectory(host)) throw EInOutError(5);
  w = ReplacingWrite();
  const std::string target = replace ? ReplacedFile(host) : std::string();
  if (!target.empty()) {
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A file the user made read-only stays as it is, as a plain rewrite
    // would leave it; the rename alone would not ask.
    if (exists && ::access(target.c_str(), W_OK) != 0) RaiseErrno();
    std::string tmp;
    int fd = MakeOwnFile(target, kTmpEnding, tmp);
    if (fd >= 0 && !(exists ? TakeOverAttributes(fd, old) : ::fchmod(fd, NewFileMode()) == 0)) {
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
      w.tmpName = tmp;
      w.replaced = target;
      return f;
    }
    if (!exists || (errno != EACCES && errno != EPERM && errno != EROFS)) RaiseErrno();
    return GatherInPlace(target, w);
  }
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) RaiseErrno();
  return f;
}

// Closes a file of OpenForWrite. A temporary file replaces the named one
// only when every byte has reached the disk; otherwise it is removed and the
// failure raised, and the named file stays as it was.
void CloseWritten(std::FILE*& f, bool replace, ReplacingWrite& w) {
  if (!w.inPlace.empty()) {
    const bool gathered = std::fclose(f) == 0;
    f = nullptr;
    const std::string path = w.inPlace;
    const std::string fresh(w.gathered ? w.gathered : "", w.gathered ? w.gatheredSize : 0);
    const int refused = w.refused;
    std::free(w.gathered);
    w = ReplacingWrite();
    if (!gathered) RaiseErrno();
    WriteInPlace(path, fresh, refused);
    return;
  }
  bool ok = std::fflush(f) == 0;
  int err = errno;
  if (replace) ok = ok && ::fsync(fileno(f)) == 0;
  if (!ok) err = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && errno == 0) errno = err;
  f = nullptr;
  if (w.tmpName.empty()) {
    if (!ok) RaiseErrno();
    return;
  }
  const std::string tmp = w.tmpName, replaced = w.replaced;
  w = ReplacingWrite();
  if (!ok || std::rename(tmp.c_str(), replaced.c_str()) != 0) {
    int e = errno;
    std::remove(tmp.c_str());
    errno = e;
    RaiseErrno();
  }
}

// Closes without keeping anything of a replacing write.
void Discard(std::FILE*& f, ReplacingWrite& w) {
  if (f) std::fclose(f);
  f = nullptr;
  if (!w.tmpName.empty()) std::remove(w.tmpName.c_str());
  std::free(w.gathered);
  w = ReplacingWrite();
}


namespace {

// Puts a backup back over its file, in a start folder whose lock this
// process holds. The backup goes when the file holds its old bytes again
// or was removed since; it stays, reported in `kept`, when the file holds
// something the save cannot have left or cannot be reached.
void RestoreBackup(const std::string& name, const Backup& b, std::vector<KeptBackup>& kept) {
  struct stat st;
  if (::stat(b.path.c_str(), &st) != 0) {
    // Removed since, from a folder that is there: it is not made again.
    if (errno == ENOENT && IsDirectory(FolderOf(b.path))) DropBackup(name);
    else kept.push_back({b.path, name, true});
    return;
  }
  std::string now;
  if (!ReadWhole(b.path, now)) {
    kept.push_back({b.path, name, true});
    return;
  }
  if (b.hasNew && !LeftBySave(now, b.oldBytes, b.newBytes)) {
    kept.push_back({b.path, name, false});
    return;
  }
  if (now != b.oldBytes && !OverwriteInPlace(b.path, b.oldBytes)) {
    kept.push_back({b.path, name, true});
    return;
  }
  DropBackup(name);
}

// The folders in which the saves of a start folder make their temporary
// files: the folder itself and the folders in it.
void RemoveLeftoverTemporaryFiles(const std::string& start) {
  std::vector<std::string> folders{start};
  if (DIR* d = ::opendir(start.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != ".." && IsDirectory(start + "/" + n)) folders.push_back(start + "/" + n);
    }
    ::closedir(d);
  }
  for (const std::string& folder : folders) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d))
      if (std::string_view(e->d_name).ends_with(kTmpEnding)) leftovers.push_back(folder + "/" + e->d_name);
    ::closedir(d);
    for (const std::string& t : leftovers) RemoveIfLeftOver(t);
  }
}

}  // namespace

StartFolderLock LockStartFolder() {
  UnlockStartFolder();
  char* real = ::realpath(".", nullptr);
  LockedFolder = real ? real : GetCurrentDirHost();
  std::free(real);
  LockedFolderFd = LockFolder(LockedFolder);
  if (LockedFolderFd < 0 && errno == EWOULDBLOCK) {
    LockedFolder.clear();
    return StartFolderLock::HeldByAnother;
  }
  // A file system without locks: the program runs, as it did before it
  // had them.
  return StartFolderLock::Taken;
}

void UnlockStartFolder() {
  if (LockedFolderFd >= 0) UnlockFolder(LockedFolderFd);
  LockedFolderFd = -1;
  LockedFolder.clear();
}

std::vector<KeptBackup> RestoreUnfinishedSaves() {
  std::vector<KeptBackup> kept;
  if (!LockedFolder.empty()) RemoveLeftoverTemporaryFiles(LockedFolder);
  const std::string folder = StateFolder();
  DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!d) return kept;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n.starts_with(kBackupPrefix)) names.emplace_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string name = folder + "/" + n;
    // A backup not yet renamed into place: the file was not touched yet.
    if (std::string_view(n).ends_with(kPartEnding)) {
      RemoveIfLeftOver(name);
      continue;
    }
    std::string all;
    if (!ReadWhole(name, all)) continue;
    Backup b;
    if (!ParseBackup(all, b)) {
      DropBackup(name);  // not one of ours, or not whole: it was never renamed into place
      continue;
    }
    // Only the copy of the program that holds the backup's start folder
    // may write its files; where another one runs, its save may still be
    // going on.
    if (b.folder == LockedFolder) {
      RestoreBackup(name, b, kept);
      continue;
    }
    const int lock = LockFolder(b.folder);
    if (lock < 0) {
      if (errno != EWOULDBLOCK) kept.push_back({b.path, name, true});
      continue;
    }
    RestoreBackup(name, b, kept);
    UnlockFolder(lock);
  }
  return kept;
}


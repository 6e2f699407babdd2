// The run-time library's replacing writes: a save replaces a file only when
// every byte of the new one has reached the disk, goes over the file itself
// where the folder takes no new file (its old bytes backed up until the end),
// and leaves nothing that the next start does not clear up or report.
#include <gtest/gtest.h>

#include <QDir>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl.h"
#include "tests/support/support.h"

namespace {

// The files of a folder, hidden ones too.
QStringList FilesIn(const std::string& folder) {
  return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs `work` in a child process as an ordinary user (nobody where the
// tests run as root, whom no folder's mode stops) and returns its exit code:
// 100 when it could not become the user, 101 when it was stopped by a signal.
int AsUser(uid_t user, gid_t group, const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::getuid() == 0 && (::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(100);
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

class RtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = ::getuid() == 0 ? 65534 : ::getuid();
    group = ::getuid() == 0 ? 65534 : ::getgid();
    folder = dir.Path() + "/files";
    state = dir.Path() + "/state";
    QDir().mkpath(QString::fromStdString(folder));
    QDir().mkpath(QString::fromStdString(state));
    ASSERT_EQ(::chown(folder.c_str(), user, group), 0);
    ASSERT_EQ(::chown(state.c_str(), user, group), 0);
    const char* s = std::getenv("XDG_STATE_HOME");
    savedState = s ? s : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  }
  void TearDown() override {
    ::chmod(folder.c_str(), 0755);
    if (savedState.empty()) ::unsetenv("XDG_STATE_HOME");
    else ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  }
  // A file of the user's in the folder.
  void Put(const std::string& name, const std::string& bytes) {
    dir.Write("files/" + name, bytes);
    ASSERT_EQ(::chown((folder + "/" + name).c_str(), user, group), 0);
  }
  std::string Get(const std::string& name) { return dir.Read("files/" + name); }
  QStringList Backups() { return FilesIn(state + "/velkor"); }

  ScratchFolder dir;
  uid_t user = 0;
  gid_t group = 0;
  std::string folder, state, savedState;
};

// A replacing save as the user, in a folder that accepts new files (a
// temporary file replaces the old one) and in one that refuses them (the new
// bytes go over the old ones, which are backed up until the end). With room
// for the new file it replaces the old one and leaves nothing behind; with
// a limit on the file size that the bytes reach only when they are flushed
// at the close, the close fails and the old file stays as it was, whole,
// with no temporary file and no backup left.
TEST_F(RtlTest, SaveReplacesTheFileOnlyWhenEveryByteIsWritten) {
  // 3000 bytes stay in the buffer until the close; 50000 reach the file
  // (and the limit) already in the write, and the save is abandoned there.
  const std::string old(100, 'o'), small(3000, 'n'), large(50000, 'n');
  struct Case {
    const char* what;
    mode_t mode;
    rlim_t sizeLimit;  // 0: none
    const std::string& fresh;
    bool saves;
  } cases[] = {
      {"folder accepts new files", 0755, 0, small, true},
      {"folder refuses new files", 0555, 0, small, true},
      {"folder accepts new files, limit reached at the close", 0755, 1000, small, false},
      {"folder refuses new files, limit reached at the close", 0555, 1000, small, false},
      {"folder accepts new files, limit reached by a write", 0755, 1000, large, false},
      {"folder refuses new files, limit reached by a write", 0555, 1000, large, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    Put("f.dat", old);
    ASSERT_EQ(::chmod((folder + "/f.dat").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    const std::string path = folder + "/f.dat";
    const int code = AsUser(user, group, [&] {
      if (c.sizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{c.sizeLimit, c.sizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 102;
      }
      try {
        RecordFile f;
        f.Assign(path);
        f.Rewrite(1, true);
        f.BlockWrite(c.fresh.data(), static_cast<int>(c.fresh.size()));
        f.Close();
      } catch (const EInOutError&) {
        return 1;
      }
      return 0;
    });
    ASSERT_NE(code, 100) << "could not become the user";
    EXPECT_EQ(code, c.saves ? 0 : 1);
    EXPECT_EQ(Get("f.dat"), c.saves ? c.fresh : old);
    EXPECT_EQ(FilesIn(folder), QStringList{"f.dat"});
    EXPECT_TRUE(Backups().isEmpty()) << Backups().join(' ').toStdString();
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, user);
  }
}

// A save in a child process (as the user) that stops half-way through its
// writing until the parent lets it go on (its close) or kills it.
class PausedSave {
 public:
  PausedSave(const std::string& path, const std::string& bytes, uid_t user, gid_t group) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      if (::getuid() == 0 && (::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(100);
      try {
        RecordFile f;
        f.Assign(path);
        f.Rewrite(1, true);
        const std::size_t half = bytes.size() / 2;
        f.BlockWrite(bytes.data(), static_cast<int>(half));
        std::fflush(nullptr);
        char c = 'p';
        if (::write(up[1], &c, 1) != 1 || ::read(down[0], &c, 1) != 1) ::_exit(2);
        f.BlockWrite(bytes.data() + half, static_cast<int>(bytes.size() - half));
        f.Close();
      } catch (const EInOutError&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
  }
  ~PausedSave() {
    if (pid_ > 0) Kill();
  }
  // Waits (bounded) until the child has written half of its bytes.
  bool Paused() {
    pollfd p{fromChild_, POLLIN, 0};
    char c = 0;
    return pid_ > 0 && ::poll(&p, 1, 20000) == 1 && ::read(fromChild_, &c, 1) == 1 && c == 'p';
  }
  // Lets it write the rest and close; its exit code (0: saved).
  int Finish() {
    const char c = 'g';
    if (::write(toChild_, &c, 1) != 1) return -1;
    return Wait();
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  int Wait() {
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    ::close(toChild_);
    ::close(fromChild_);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : 101;
  }
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

// Two saves of one file at once, from two processes, each write a
// temporary file of their own: one save is killed half-way, the other
// ends, and the file is the survivor's, whole. What the killed one left is
// no obstacle to another save and goes at the next start in the folder;
// the temporary file of a save still going on at that start stays, and
// that save still ends well. Temporary files of the program's earlier
// version ("<name>.tmp~") go too.
TEST_F(RtlTest, TwoSavesOfOneFileAtOnce) {
  Put("f.dat", "old");
  const std::string path = folder + "/f.dat";
  const std::string first(40000, '1'), second(30000, '2'), third(20000, '3');
  {
    PausedSave killed(path, first, user, group);
    ASSERT_TRUE(killed.Paused());
    PausedSave survivor(path, second, user, group);
    ASSERT_TRUE(survivor.Paused());
    const std::vector<std::string> both = NamesEndingWith(folder, ".tmp~");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0], both[1]);
    killed.Kill();
    EXPECT_EQ(survivor.Finish(), 0);
  }
  EXPECT_EQ(Get("f.dat"), second);
  EXPECT_EQ(NamesEndingWith(folder, ".tmp~").size(), 1u);  // the killed save's

  Put("f.dat.tmp~", "half of a save of the earlier version");
  PausedSave running(path, third, user, group);
  ASSERT_TRUE(running.Paused());
  ASSERT_EQ(NamesEndingWith(folder, ".tmp~").size(), 3u);
  EXPECT_TRUE(RepairAsAStartWould().empty());
  const std::vector<std::string> left = NamesEndingWith(folder, ".tmp~");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0], "f.dat.tmp~");
  EXPECT_EQ(running.Finish(), 0);
  EXPECT_EQ(Get("f.dat"), third);
  EXPECT_EQ(FilesIn(folder), QStringList{"f.dat"});
}

// Old and new bytes that differ at every place, so that where a file stops
// being the one and starts being the other is plain.
std::string Bytes(std::size_t n, char first) {
  std::string out(n, ' ');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(first + i % 7);
  return out;
}

// The start puts a backup's old bytes back only over what its cut-off save
// could have left: the old bytes, the new bytes, or a first part of the new
// followed by the rest of the old. A file that holds anything else was put
// there since: it stays, the backup stays, and the start says so. A file
// that cannot be reached keeps its backup for a later start; one removed
// since is not made again.
TEST_F(RtlTest, StartPutsBackOnlyWhatACutOffSaveLeft) {
  const std::string old = Bytes(5000, 'a'), shorter = Bytes(3000, 'n'), longer = Bytes(7000, 'n');
  const std::string start = RealPath(dir.Path());
  const std::string path = RealPath(folder) + "/f.dat";
  enum Outcome { kRestored, kKept, kDropped };
  struct Case {
    const char* what;
    const std::string& fresh;
    std::string file;  // what the file holds at the start; "-" for no file
    Outcome outcome;
  } cases[] = {
      {"not yet written over", shorter, old, kRestored},
      {"cut after 1 byte", shorter, shorter.substr(0, 1) + old.substr(1), kRestored},
      {"cut half-way", shorter, shorter.substr(0, 1500) + old.substr(1500), kRestored},
      {"all new bytes in, not yet cut short", shorter, shorter + old.substr(3000), kRestored},
      {"finished but not cleaned up", shorter, shorter, kRestored},
      {"longer: cut inside the old length", longer, longer.substr(0, 4000) + old.substr(4000), kRestored},
      {"longer: cut past the old length", longer, longer.substr(0, 6000), kRestored},
      {"longer: finished but not cleaned up", longer, longer, kRestored},
      {"a good file put in place", shorter, "a good file the user copied here", kKept},
      {"new bytes, then not the old", shorter, shorter.substr(0, 1500) + std::string(3500, '#'), kKept},
      {"one byte neither new nor old", shorter, shorter.substr(0, 1500) + "#" + old.substr(1501), kKept},
      {"longer than the old, not all new", longer, longer.substr(0, 5500) + std::string(500, '#'), kKept},
      {"old bytes with a change in their rest", shorter, shorter.substr(0, 1500) + old.substr(1500, 2000) + "#" +
                                                             old.substr(3501), kKept},
      {"cut short and not the new bytes", shorter, old.substr(0, 3000), kKept},
      {"removed since", shorter, "-", kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file == "-") std::filesystem::remove(path);
    else Put("f.dat", c.file);
    dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(start, path, old, c.fresh));
    const std::vector<KeptBackup> kept = RepairAsAStartWould();
    switch (c.outcome) {
      case kRestored:
        EXPECT_EQ(Get("f.dat"), old);
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(Backups().isEmpty()) << Backups().join(' ').toStdString();
        break;
      case kKept:
        EXPECT_EQ(Get("f.dat"), c.file);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].file, path);
        EXPECT_EQ(kept[0].backup, state + "/velkor/unfinished-0123456789abcdef.AbCdEf");
        EXPECT_FALSE(kept[0].unreachable);
        EXPECT_EQ(Backups(), QStringList{"unfinished-0123456789abcdef.AbCdEf"});
        // The next start says it again and still changes nothing.
        EXPECT_EQ(RepairAsAStartWould().size(), 1u);
        EXPECT_EQ(Get("f.dat"), c.file);
        break;
      case kDropped:
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(Backups().isEmpty());
        break;
    }
    std::filesystem::remove_all(state + "/velkor");
  }
}

// A backup whose file the start cannot reach (a folder it may not search,
// a drive that is not mounted, a start folder that is not there) stays for
// a later start and is reported; it is put back once the file is there.
TEST_F(RtlTest, BackupOfAFileOutOfReachWaits) {
  const std::string old = Bytes(500, 'a'), fresh = Bytes(300, 'n');
  const std::string start = RealPath(dir.Path());
  const std::string path = RealPath(folder) + "/f.dat";
  const std::string backup = state + "/velkor/unfinished-0123456789abcdef.AbCdEf";
  struct Case {
    const char* what;
    std::string start, path;
  } cases[] = {
      {"a drive that is not mounted", start, "/media/velkor-not-mounted/data/f.dat"},
      {"its start folder is not there", "/media/velkor-not-mounted", "/media/velkor-not-mounted/data/f.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(c.start, c.path, old, fresh));
    const std::vector<KeptBackup> kept = RepairAsAStartWould();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, c.path);
    EXPECT_EQ(kept[0].backup, backup);
    EXPECT_TRUE(kept[0].unreachable);
    EXPECT_EQ(Backups().size(), 1);
    std::filesystem::remove_all(state + "/velkor");
  }

  // A folder the user may not search: the start, as the user, cannot
  // reach the file; once the folder opens again it puts the old bytes back.
  Put("f.dat", fresh);
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(start, path, old, fresh));
  ASSERT_EQ(::chown((state + "/velkor").c_str(), user, group), 0);
  ASSERT_EQ(::chown(backup.c_str(), user, group), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
  const int code = AsUser(user, group, [&] {
    const std::vector<KeptBackup> kept = RepairAsAStartWould();
    return kept.size() == 1 && kept[0].unreachable ? 0 : 1;
  });
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("f.dat"), fresh);
  EXPECT_EQ(Backups().size(), 1);
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_EQ(Get("f.dat"), old);
  EXPECT_TRUE(Backups().isEmpty());
}

// The backups of a start folder in which the program runs are left alone:
// its save may still be going on. Once that copy has ended, however it
// ended, the next start anywhere puts them back. A backup of the
// program's first version goes back as before.
TEST_F(RtlTest, BackupsOfAFolderInUseAreLeftAlone) {
  const std::string old = Bytes(500, 'a'), fresh = Bytes(300, 'n');
  const std::string other = dir.Path() + "/other";
  std::filesystem::create_directories(other);
  const std::string path = RealPath(folder) + "/f.dat";
  Put("f.dat", fresh);
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf", CutOffSaveBackup(RealPath(other), path, old, fresh));
  // Another copy of the program holds the other folder.
  CopyRunningIn copy(other);
  ASSERT_TRUE(copy.Locked());
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_EQ(Get("f.dat"), fresh);
  EXPECT_EQ(Backups().size(), 1);
  copy.Kill();
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_EQ(Get("f.dat"), old);
  EXPECT_TRUE(Backups().isEmpty());

  Put("f.dat", fresh);
  dir.Write("state/velkor/unfinished-0123456789abcdef", FirstVersionBackup(path, old));
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_EQ(Get("f.dat"), old);
  EXPECT_TRUE(Backups().isEmpty());
}

// A backup not yet renamed into place (cut off while it was written) is
// removed, never written over the file, whatever it holds: the file was
// not touched yet. One that its save is writing now stays.
TEST_F(RtlTest, UnfinishedBackupIsRemovedUnlessBeingWritten) {
  const std::string old = Bytes(5000, 'a');
  const std::string path = RealPath(folder) + "/f.dat";
  Put("f.dat", old);
  // A tag and a path, then only part of the old bytes, in either layout.
  dir.Write("state/velkor/unfinished-0123456789abcdef.AbCdEf.part",
            FirstVersionBackup(path, old.substr(0, 2000)));
  dir.Write("state/velkor/unfinished-0123456789abcdef.GhIjKl.part",
            CutOffSaveBackup(RealPath(dir.Path()), path, old, Bytes(3000, 'n')).substr(0, 3000));
  dir.Write("state/velkor/unfinished-fedcba9876543210.MnOpQr.part", "being written");
  const std::string busy = state + "/velkor/unfinished-fedcba9876543210.MnOpQr.part";
  const int fd = ::open(busy.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Held by another process, as by the save that writes it.
  std::fflush(nullptr);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(fd);
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_EQ(Get("f.dat"), old);
  EXPECT_EQ(Backups(), QStringList{"unfinished-fedcba9876543210.MnOpQr.part"});
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(RepairAsAStartWould().empty());
  EXPECT_TRUE(Backups().isEmpty());
}

// Every error of a save over the file raises the text of its own cause:
// the data folder's refusal where there is no state folder to keep the old
// bytes in, the state folder's where it cannot be made.
TEST_F(RtlTest, SaveInPlaceReportsItsOwnCause) {
  Put("f.dat", "old");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  dir.Write("plain-file", "not a folder");
  const std::string locked = dir.Path() + "/locked";
  std::filesystem::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  struct Case {
    const char* what;
    const char* stateHome;  // nullptr: neither XDG_STATE_HOME nor HOME
    const char* text;
  } cases[] = {
      {"no state folder known", nullptr, "File access denied"},
      {"state folder may not be made", "locked", "File access denied"},
      {"state folder's place is a file", "plain-file", "Invalid filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stateHome = c.stateHome ? dir.Path() + "/" + c.stateHome : "";
    const int code = AsUser(user, group, [&] {
      if (c.stateHome) {
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      } else {
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("HOME");
      }
      try {
        RecordFile f;
        f.Assign(folder + "/f.dat");
        f.Rewrite(1, true);
        f.BlockWrite("new!", 4);
        f.Close();
      } catch (const EInOutError& e) {
        return std::string(e.what()) == c.text ? 0 : 1;
      }
      return 2;
    });
    EXPECT_EQ(code, 0) << "1: another text, 2: no error";
    EXPECT_EQ(Get("f.dat"), "old");
  }
  ::chmod(locked.c_str(), 0755);
}

// A state folder on a full disk: the save over the file says "Disk full"
// and leaves the file as it was. The full disk is a small file system of
// its own, mounted over the state folder in a mount namespace of a child
// process.
TEST_F(RtlTest, FullStateFolderSaysDiskFull) {
  if (::getuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Put("f.dat", std::string(2000, 'o'));
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const int code = AsUser(0, 0, [&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 10;
    if (::mount("velkor-full", state.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) return 11;
    if (::mkdir((state + "/velkor").c_str(), 0700) != 0 || ::chown((state + "/velkor").c_str(), user, group) != 0) return 12;
    {
      // Fill the disk.
      const int fd = ::open((state + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {}
      ::close(fd);
    }
    if (::setgid(group) != 0 || ::setuid(user) != 0) return 13;
    try {
      RecordFile f;
      f.Assign(folder + "/f.dat");
      f.Rewrite(1, true);
      const std::string fresh(3000, 'n');
      f.BlockWrite(fresh.data(), static_cast<int>(fresh.size()));
      f.Close();
    } catch (const EInOutError& e) {
      if (std::string(e.what()) == "Disk full") return 0;
      std::fprintf(stderr, "raised: %s\n", e.what());
      return 1;
    }
    return 2;
  });
  ASSERT_LT(code, 10) << "the small file system could not be set up: " << code;
  EXPECT_EQ(code, 0) << "1: another text, 2: no error";
  EXPECT_EQ(Get("f.dat"), std::string(2000, 'o'));
}

}  // namespace

// The run-time library's replacing writes: a save replaces a file only when
// every byte of the new one has reached the disk, goes over the file itself
// where the folder takes no new file (its old bytes backed up until the end),
// and is not stopped by a temporary file that an interrupted save left.
#include <gtest/gtest.h>

#include <QDir>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// A temporary file that an interrupted save left beside the file does not
// stop the next save, which takes its place and removes it; so for the
// record and the text files.
TEST_F(RtlTest, LeftoverTemporaryFileIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> save;
  } cases[] = {
      {"record file",
       [](const std::string& path) {
         RecordFile f;
         f.Assign(path);
         f.Rewrite(2, true);
         f.BlockWrite("new!", 2);
         f.Close();
       }},
      {"text file",
       [](const std::string& path) {
         TextFile f;
         f.Assign(path);
         f.Rewrite(true);
         f.Write("new!");
         f.Close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("f.dat", "old");
    Put("f.dat.tmp~", "half of a save that was cut off");
    EXPECT_NO_THROW(c.save(folder + "/f.dat"));
    EXPECT_EQ(Get("f.dat"), "new!");
    EXPECT_EQ(FilesIn(folder), QStringList{"f.dat"});
  }
}

// A save over the file that was cut off leaves the file's old bytes in its
// backup; the start puts them back, whatever the file holds by then, and
// removes the backup. A backup not yet renamed into place (cut off while
// the old bytes were copied) is only removed: the file was not touched.
TEST_F(RtlTest, StartRestoresWhatACutOffSaveWroteOver) {
  const std::string old(5000, 'o');
  Put("f.dat", old);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::string path = folder + "/f.dat";
  // The child is killed in the middle of its save, after half the new
  // bytes have gone over the old ones; twice, with no start in between:
  // the second save must not take the first one's mixture for the old
  // bytes.
  for (const char letter : {'n', 'm'}) {
    const int code = AsUser(user, group, [&] {
      RecordFile f;
      f.Assign(path);
      f.Rewrite(1, true);
      const std::string half(2500, letter);
      f.BlockWrite(half.data(), static_cast<int>(half.size()));
      std::fflush(nullptr);
      ::raise(SIGKILL);
      return 0;
    });
    ASSERT_EQ(code, 101);
    ASSERT_EQ(Backups().size(), 1);
    ASSERT_EQ(Get("f.dat"), std::string(2500, letter) + std::string(2500, 'o'));  // what the cut-off save made of it
  }
  dir.Write("state/velkor/unfinished-0123456789abcdef.part", "copy of a file, cut off");
  RestoreUnfinishedSaves();
  EXPECT_EQ(Get("f.dat"), old);
  EXPECT_TRUE(Backups().isEmpty()) << Backups().join(' ').toStdString();
  // Nothing is left to restore at the next start.
  Put("f.dat", "changed since");
  RestoreUnfinishedSaves();
  EXPECT_EQ(Get("f.dat"), "changed since");
}

}  // namespace

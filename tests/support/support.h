// What the tests share: the application with the main window, a scratch
// start folder, answering modal dialogs as a user would, and reading pixels.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "platform/rtl.h"
#include "platform/text.h"

// A fresh start folder with a data/ sub-folder; StartDir points at it and it
// is the current folder. Removed again at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string Path() const { return path_; }
  std::string Data() const { return path_ + "/data"; }
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
 private:
  std::string path_;
};

// Answers modal boxes as they come up, one action per box, each within
// `timeoutMs`. Every text of a box seen is recorded (UTF-8). Stops answering
// once destroyed; a box that nobody answers is closed with Escape after the
// timeout so that no test hangs.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(int timeoutMs = 5000);
  ~ModalAnswerer();
  // Presses the button with this text ("OK", "Cancel") in the next box.
  void Press(const QString& button);
  // Presses a key in the next box as the keyboard would, on the control
  // that has the focus there (Enter, Esc).
  void Key(int qtKey);
  // Fills the file name field of the next file dialog and accepts it, or
  // cancels it when `name` is empty.
  void FileName(const QString& name);
  std::vector<std::string> Texts;   // texts of the message boxes, UTF-8
  std::vector<std::string> Titles;  // their captions
  std::vector<std::string> Names;   // the name field of each file dialog answered, as it came up
  int Answered = 0;                 // boxes and file dialogs answered
 private:
  void Poll();
  struct Action { bool file; QString value; int key = 0; };
  std::vector<Action> actions_;
  class QTimer* timer_;
  int waited_ = 0, timeout_;
  // Guarded: a new box can be created where the answered one lay, and must
  // not be taken for it still closing.
  QPointer<QWidget> last_;
};

// What a start of the program does to the files before it reads any, in
// the start folder StartDir (made the current folder): takes the folder's lock, removes what cut-off saves
// left and puts their backups back; then lets the lock go. Returns the
// backups it kept.
std::vector<KeptBackup> RepairAsAStartWould();

// A backup as a save over a file leaves it in the state folder once the
// old and the new bytes are in it: the stored layout, which backups left by
// an earlier run keep. `startFolder` is the folder of the copy of the
// program that saved; paths are real paths.
std::string CutOffSaveBackup(const std::string& startFolder, const std::string& path, const std::string& old,
                             const std::string& fresh);
// The backup of the program's first version: the path and the old bytes.
std::string FirstVersionBackup(const std::string& path, const std::string& old);
std::string RealPath(const std::string& path);
// Points XDG_STATE_HOME at `folder` while the object lives, so that the
// backups of saves over a file go there rather than to the user's own.
class StateFolderAt {
 public:
  explicit StateFolderAt(const std::string& folder);
  ~StateFolderAt();
 private:
  std::string saved_;
  bool had_;
};

// Holds the lock of a start folder in another process, as a copy of the
// program that runs there; killed with SIGKILL at the end, as kill -9 would.
class CopyRunningIn {
 public:
  explicit CopyRunningIn(const std::string& folder);
  ~CopyRunningIn() { Kill(); }
  bool Locked() const { return locked_; }
  void Kill();
 private:
  int pid_ = -1;
  bool locked_ = false;
};

// Lowers this process's limit on the size of a file it writes, so that a
// save fails when its bytes go past `bytes` (the write fails instead of the
// signal ending the process); the old limit comes back with the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
 private:
  unsigned long saved_;
  void (*savedHandler_)(int);
};

// The names in a folder that end with `ending` (hidden ones too), sorted.
std::vector<std::string> NamesEndingWith(const std::string& folder, const std::string& ending);

// Sends a key to the window as the keyboard would: to the focused control,
// or to the main window when nothing has the focus.
void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types characters (any Unicode text) one key at a time.
void TypeText(const QString& text);
// Shows the main window and makes it the active window.
void ShowMainWindow();
// The folder of the project's sources (for the shipped assets).
std::string SourceDir();
// The bytes of a shipped asset, e.g. "snd/e1.wav" or "rek/klip.mpg": a real
// sound or clip where a test needs one that the player opens.
std::string AssetBytes(const std::string& relative);

// Takes the "file" URLs that the program hands to the desktop (the pages it
// opens in the browser) while it lives, and records them instead of opening
// them.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder();
  ~UrlRecorder() override;
  std::vector<QUrl> Urls;
 public slots:
  void Open(const QUrl& url);
};

// Runs events until a timer of `ms` milliseconds started now has run out;
// every timer due before it has run by then.
void Pump(int ms);
// Runs the event loop until nothing is pending (within a bound), as the
// screen would have it before a user looks: repaints, exposures, activation.
void Settle();
// True on a real X server (the xcb platform), false offscreen.
bool OnX11();
// Waits until the window manager has handled what the program asked of it
// so far, an activation above all. A request for a window's frame sizes,
// sent after those on the same connection, is answered after them; the
// focus events they brought reach the program before the answer, and are
// then handled. Offscreen there is no window manager, and what is pending
// is run. False when no answer came within the bound.
bool WindowManagerCaughtUp();
// The program's and other clients' top-level windows as the window manager
// stacks them, bottom first (_NET_CLIENT_LIST_STACKING; X only, empty
// elsewhere), once it has caught up with what was asked of it.
std::vector<unsigned> StackingOrder();
// A window's properties as the window manager reads and sets them, in
// xprop's words (X only), once pending events have run.
std::string XProperties(QWidget* w, const std::string& names);
// What the screen shows of a widget: its window's pixels read back from the
// window system (on offscreen, from the window's backing store), without
// painting anything again.
QImage OnScreen(QWidget* w);
// One pixel of it, as a Windows colour value (red in the lowest byte).
unsigned ScreenPixel(QWidget* w, int x, int y);

// Runs the whole program (ProgramMain) in the current folder, with windows of
// its own; the tests' windows wait meanwhile and are put back afterwards.
// `atStart` runs once the main window is shown and no box is open; then the
// main window is closed as a user closes it. Returns false when the program
// had to be stopped after `limitMs`, so that no test hangs.
bool RunProgram(const std::function<void()>& atStart, int limitMs = 30000);

// Windows-1251 text from a UTF-8 literal, for comparing with program state.
inline std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }
inline std::string U(std::string_view cp) { return Cp1251ToUtf8(cp); }

// UTF-8 of Windows-1251 text by the code page's own table (ASCII, Ё, ё and
// А to я at 0xC0 to 0xFF), written out here rather than taken from the
// program, so that a test of the data-file code judges against a reference
// of its own. Any other byte reads as "?".
inline std::string FromCodePage1251(std::string_view cp) {
  std::string out;
  for (unsigned char b : cp) {
    unsigned point = b < 0x80 ? b : b >= 0xC0 ? 0x410 + (b - 0xC0) : b == 0xA8 ? 0x401 : b == 0xB8 ? 0x451 : '?';
    if (point < 0x80) {
      out.push_back(static_cast<char>(point));
    } else {
      out.push_back(static_cast<char>(0xC0 | (point >> 6)));
      out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return out;
}

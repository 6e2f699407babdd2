// Forms and controls with the roles the program's windows expect of them,
// built on Qt Widgets. Subsystem code sees only these classes; the Qt
// widgets behind them stay inside platform/ (widgets.h).
//
// The declarations stand under the file that defines them:
//   canvas.cpp          TCanvas, the drawing on a control's pixel buffer
//   forms.cpp           TControl, TForm, the screen cursor
//   windowrules.cpp     TForm's show, activation, paint and destruction
//   paintbox.cpp        TPaintBox, the field's surface
//   displaycontrols.cpp TLabel, TProgressBar, TPanel, TBevel, TSpeedButton
//   inputcontrols.cpp   TEdit, TComboBox, TUpDown, TCheckBox
//   pictures.cpp        TImage and its picture error
//   grid.cpp            TStringGrid
//   dialogs.cpp         the file and colour dialogs
//   mediaplayer.cpp     TMediaPlayer and its error
//   pagehandover.cpp    ShellOpen, the hand-over of a page to the browser
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/drawingrules.h"

class QWidget;
class QImage;
class QTimer;
class QRegion;

// ---- Defined in canvas.cpp ----

// Draws at once into a 32-bit pixel buffer, by the rules of drawingrules.h;
// lines too are pixel-exact and never antialiased.
class TCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFontSpec Font;

  void Rectangle(int x1, int y1, int x2, int y2);
  // The brush colour over the box, no outline.
  void FillRect(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y), leaving out the end point.
  void LineTo(int x, int y);
  // A ruled box, as drawing it step by step gives: Rectangle(0, 0, width,
  // height) all in the brush colour, then in the pen colour the lines from
  // (0, step d) to (width, step d) for d = 0 to rows and from (step e, 0)
  // to (step e, height) for e = 0 to cols, the pen left where the last one
  // ends. In one pass over the rows: the field's grid, drawn line by line,
  // visits every row of the buffer once for each column line.
  void RuledBox(int width, int height, int step, int rows, int cols);
  // Boxes of side + 1 pixels on a grid of that step, across by down of them
  // from (x, y), as Rectangle draws each: in one pass over their rows, since
  // a field's words are rows and columns of cells whose outlines touch.
  void CellBoxes(int x, int y, int side, int across, int down);
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor c);
  // Copies a rectangle of another canvas onto this one.
  void CopyRect(int dx1, int dy1, int dx2, int dy2, const TCanvas& src, int sx1, int sy1,
                int sx2, int sy2);
  int Width() const;
  int Height() const;

  // Drawing put off until its pixels count. Defer tells that a drawing
  // inside the box waits (the one told of changes hears of it as of any
  // drawing); the canvas carries out what waits, by the routine given to
  // SetDeferredDrawing, before any other drawing on it, any read or copy of
  // its pixels and any showing of them, and keeps its pen and brush as they
  // were. So what the buffer shows is always what drawing at once gives.
  void SetDeferredDrawing(std::function<void()> draw);
  void Defer(int x1, int y1, int x2, int y2);
  void DrawDeferred() {
    if (deferred_) RunDeferred();
  }
  bool HasDeferred() const { return deferred_; }

  // Platform side: the buffer and who to tell of a change. The one told
  // hears of a drawing only when it reaches outside the box drawn since
  // TakeDrawn last ran: one who wants to hear of every drawing takes the
  // box each time.
  void Attach(QImage* image, std::function<void()> changed);
  QImage* Image() const { return image_; }
  // A box of pixels, x1 <= x < x2, y1 <= y < y2.
  struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
  };
  // The box around everything drawn since TakeDrawn last ran (read by the
  // one told of a change), and TakeDrawn, which also forgets it.
  Box Drawn() const { return drawn_; }
  Box TakeDrawn();

 private:
  void RunDeferred();
  void Plot(int x, int y, unsigned int rgb);
  void Changed(int x1, int y1, int x2, int y2);
  // The Qt font of the last font spec used: building it anew for every
  // text costs more than drawing the text.
  struct FontCache;
  const FontCache& Fonts() const;
  QImage* image_ = nullptr;
  int width_ = 0, height_ = 0;  // the buffer's, read when it is attached
  std::function<void()> changed_;
  std::function<void()> deferredDraw_;
  bool deferred_ = false;
  int penX_ = 0, penY_ = 0;
  Box drawn_;
  mutable std::shared_ptr<FontCache> fonts_;
};

// A box in the pen and brush colours, and a line in the pen colour: the
// strokes the small button pictures are drawn with.
inline void DrawBox(TCanvas& c, int x1, int y1, int x2, int y2, TColor pen, TColor brush) {
  c.Pen.Color = pen;
  c.Brush.Color = brush;
  c.Rectangle(x1, y1, x2, y2);
}
inline void DrawLine(TCanvas& c, int x1, int y1, int x2, int y2, TColor pen) {
  c.Pen.Color = pen;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// ---- Defined in forms.cpp ----
// (TForm's show, activation, paint and destruction: windowrules.cpp)

class TControl {
 public:
  virtual ~TControl();
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void SetBounds(int l, int t, int w, int h);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void SetHint(std::string_view hint);
  bool Focused() const;
  void SetFocus();
  void SetFont(const TFontSpec& f);
  const TFontSpec& Font() const { return font_; }
  QWidget* Widget() const { return widget_; }

 protected:
  TControl() = default;
  void Init(QWidget* w, TControl* parent);
  QWidget* widget_ = nullptr;
  TFontSpec font_;
  bool visible_ = true;
};

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;
  void SetCaption(std::string_view text);
  const std::string& Caption() const { return caption_; }
  // The client area.
  void SetClientSize(int w, int h);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetColor(TColor c);
  void SetFixedSize(bool fixed);
  // The least client area the user can shrink the window to.
  void SetMinClientSize(int w, int h);
  // A small window that stays above the others, with only a close box in
  // its title bar (the palette and the advertisement windows), at the size
  // it has when this is called.
  void SetStaysOnTop();
  // The boxes of the title bar: the system menu (with its close box), and
  // the minimise and maximise boxes.
  enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
  void SetBorderIcons(unsigned icons);
  void Close();
  bool IsActive() const;
  // Paints the window anew at the next pass of the event loop.
  void Invalidate();
  void ShowModeless();
  // Shows the window for the first time, centred on the screen.
  void ShowCentred();
  // The control that has the keyboard focus, or null.
  bool HasFocus(const TControl& c) const { return c.Focused(); }
  // The client area as a canvas, for a window that paints on itself (the
  // dictionary statistics chart). The pixel buffer is made, in the window's
  // colour, at the first call, which such a window makes when it is built;
  // from then on every repaint clears it to that colour, runs FormPaint into
  // it and shows it beneath the window's controls.
  TCanvas& Canvas();

  // Handlers; a form overrides those it uses.
  virtual void FormPaint() {}
  virtual void FormResize() {}
  virtual void FormActivate() {}
  // Returns false to keep the window open.
  virtual bool FormClose() { return true; }
  virtual void FormKeyDown(std::uint16_t& key) { (void)key; }
  virtual void FormKeyPress(char& key) { (void)key; }
  bool KeyPreview = true;

  // Platform side.
  void DeliverKeyDown(std::uint16_t key);
  bool DeliverKeyPress(char key);  // false when the form swallowed the key
  void DeliverPaint(const QRegion& region);
  void DeliverResize();
  void DeliverActivate();
  // The window became the program's active window: runs FormActivate unless
  // it already was.
  void Activated();
  bool DeliverClose();
  const QImage* CanvasImage() const { return canvasImage_.get(); }

 private:
  std::string caption_;
  std::unique_ptr<QImage> canvasImage_;
  TCanvas canvas_;
  bool painting_ = false;  // FormPaint runs: the repaint shows the buffer anyway
};

// Virtual key codes that the handlers compare against.
enum : std::uint16_t {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
  VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46,
  VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlags : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };

// The screen cursor: the hourglass over every window while the program
// works without dispatching window events (writing the export picture).
enum TCursor { crDefault, crHourGlass };
class TScreen {
 public:
  void SetCursor(TCursor c);
  TCursor Cursor() const { return cursor_; }
 private:
  TCursor cursor_ = crDefault;
};
extern TScreen Screen;

// ---- Defined in paintbox.cpp ----

class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TControl* parent);
  ~TPaintBox() override;
  TCanvas Canvas;
  std::function<void(TMouseButton, unsigned, int, int)> OnMouseDown, OnMouseUp;
  std::function<void(unsigned, int, int)> OnMouseMove;
  std::function<void()> OnDblClick;
  // Platform side: keeps the pixel buffer at the control's size.
  void ResizeBuffer();
 private:
  std::unique_ptr<QImage> buffer_;
};

// ---- Defined in displaycontrols.cpp ----

class TLabel : public TControl {
 public:
  explicit TLabel(TControl* parent);
  void SetCaption(std::string_view text);
  const std::string& Caption() const { return caption_; }
  void SetFontColor(TColor c);
 private:
  std::string caption_;
};

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TControl* parent);
  void SetPosition(int v);
  int Position() const { return position_; }
  // Told of every position set, changed or not (tests watch the bar so).
  std::function<void(int)> OnPositionSet;
 private:
  int position_ = 0;
  bool pending_ = false;
};

class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent);
  void SetColor(TColor c);
  TColor Color() const { return color_; }
  // A click: the left button pressed and released over the panel.
  std::function<void()> OnClick;
  // Platform side.
  void Click();
 private:
  TColor color_ = clBtnFace;
};

class TBevel : public TControl {
 public:
  explicit TBevel(TControl* parent);
};

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TControl* parent);
  void SetCaption(std::string_view text);
  // A small picture drawn by the caller on a canvas of the button's size.
  void SetGlyph(const std::function<void(TCanvas&)>& draw, int w, int h);
  std::function<void()> OnClick;
  std::function<void(TMouseButton)> OnMouseDown;
  // Platform side.
  void Click();
};

// ---- Defined in inputcontrols.cpp ----

class TEdit : public TControl {
 public:
  explicit TEdit(TControl* parent);
  void SetText(std::string_view text);
  std::string Text() const;
  // The first character of the text that Windows-1251 cannot hold (Text()
  // shows it as '?'), as a code point; 0 when the whole text fits.
  char32_t FirstCharOutsideCodePage() const;
  void SetColor(TColor c);
  std::function<void()> OnChange;
};

class TComboBox : public TControl {
 public:
  explicit TComboBox(TControl* parent);
  void SetItems(const std::vector<std::string>& items);
  void SetText(std::string_view text);
  std::string Text() const;
  void SetColor(TColor c);
  std::function<void()> OnChange;
};

class TUpDown : public TControl {
 public:
  explicit TUpDown(TControl* parent);
  void SetRange(int lo, int hi);
  void SetPosition(int v);
  int Position() const { return position_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Asked before the position moves by `delta` (+1 up, -1 down); false keeps it.
  std::function<bool(int delta)> OnChanging;
  // Platform side: one click of the arrows.
  void Step(int delta);
 private:
  int position_ = 0, min_ = 0, max_ = 100;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TControl* parent);
  void SetCaption(std::string_view text);
  bool Checked() const;
  void SetChecked(bool v);
  std::function<void()> OnClick;
};

// ---- Defined in pictures.cpp ----

class TImage : public TControl {
 public:
  explicit TImage(TControl* parent);
  ~TImage() override;
  // Loads a picture file: .jpg/.jpeg through libjpeg, .bmp/.gif/.ico through
  // Qt; other endings and unreadable files raise EPictureError.
  void LoadFromFile(std::string_view name);
  void SetCenter(bool c);
  // A canvas on a bitmap of the given size (for pictures the program draws).
  TCanvas& BitmapCanvas(int w, int h);
  const QImage* Picture() const { return picture_.get(); }
 private:
  void Refresh();
  std::unique_ptr<QImage> picture_;
  TCanvas canvas_;
  bool center_ = false;
};

class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Defined in grid.cpp ----

// A string grid of a few columns whose cells hold Windows-1251 text. It has no
// fixed rows or columns, no lines between cells and no editing.
class TStringGrid : public TControl {
 public:
  explicit TStringGrid(TControl* parent);
  ~TStringGrid() override;
  int ColCount() const { return colCount_; }
  void SetColCount(int n);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n);
  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);
  int Row() const { return row_; }
  // Moving to another row raises OnClick at once; the current row raises
  // nothing.
  void SetRow(int r);
  int Col() const { return col_; }
  void SetCol(int c);
  // The range selection: the cells between the current cell and the anchor
  // that a drag with the mouse or Shift with the arrow keys moves; the
  // current cell (Row, Col) stays where the selection began.
  struct GridRect { int Left, Top, Right, Bottom; };
  GridRect Selection() const;
  int ColWidth(int c) const;
  void SetColWidth(int c, int w);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int h);
  int TopRow() const { return topRow_; }
  void SetColor(TColor c) { color_ = c; Repaint(); }
  TColor Color() const { return color_; }
  struct CellRect { int Left, Top, Right, Bottom; };
  enum DrawState : unsigned { gdSelected = 1, gdFocused = 2 };
  std::function<void()> OnClick;
  std::function<void(int col, int row, CellRect rect, unsigned state)> OnDrawCell;
  // The canvas that OnDrawCell paints on.
  TCanvas Canvas;

  // Platform side.
  void Repaint();
  void PaintInto(QImage& img);
  void MouseClick(int x, int y, bool release);
  void KeyMove(int delta);
  // Moves the anchor of the range selection to the cell under (x, y), or by
  // rows and columns.
  void SelectTo(int x, int y);
  void SelectBy(int rows, int cols);
  void ScrollTo(int top);
  int VisibleRows() const;

 private:
  void EnsureVisible();
  int ColumnAt(int x) const;
  void CollapseSelection() { anchorRow_ = row_; anchorCol_ = col_; }
  int colCount_ = 2, rowCount_ = 0, row_ = 0, col_ = 0, topRow_ = 0, rowHeight_ = 15;
  bool pressed_ = false;  // a left press on a cell waits for its release
  int anchorRow_ = 0, anchorCol_ = 0;
  TColor color_ = clWhite;
  std::vector<int> colWidths_;
  std::vector<std::string> cells_;  // row-major
};

// ---- Defined in dialogs.cpp ----

class TOpenDialog {
 public:
  std::string Title, InitialDir, Filter, FileName;  // Windows-1251
  // An open dialog takes only existing files; cleared, a typed name of a
  // missing file goes through, for the program to tell of it.
  bool FileMustExist = true;
  // Runs the dialog modally; true when the user chose a file. FileName then
  // holds the full path. A name that Windows-1251 cannot hold is refused
  // with a message and the dialog asks again: the program could only name
  // some other file.
  bool Execute(bool save = false);
};
class TSaveDialog : public TOpenDialog {
 public:
  bool Execute() { return TOpenDialog::Execute(true); }
};

// The colour dialog, opened with its custom-colour part shown. The custom
// colours live as long as the dialog object; none are preset. It opens over
// the form that holds it, or without one over the active window.
class TColorDialog {
 public:
  explicit TColorDialog(TForm* owner = nullptr) : owner_(owner) {}
  TColor Color = clBlack;
  TColor CustomColors[16] = {clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite,
                             clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite};
  // Runs the dialog modally on Color; true when the user confirmed a colour,
  // which Color then holds.
  bool Execute();

 private:
  TForm* owner_;
};

// ---- Defined in mediaplayer.cpp ----

class EMCIDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMediaPlayer {
 public:
  TMediaPlayer();
  ~TMediaPlayer();
  std::string FileName;  // Windows-1251, relative to the current folder
  // Stops what plays, then opens FileName; raises EMCIDeviceError when it
  // cannot be opened, and for a clip (.mpg) also when it cannot be decoded.
  void Open();
  // Starts playing and returns at once; silent without a sound device. A
  // clip shows its picture in a video window of its own beside the main
  // window, which closes at the clip's end, when its stream fails or when
  // the next file is opened; its close box stops the clip.
  void Play();
  void Stop();

  // Platform side: the clips' video window and the sink that feeds it its
  // frames, made at the first clip, and the player behind it, made at the
  // first file played (null before).
  class QWidget* VideoWindow() const;
  class QVideoSink* VideoSink() const;
  class QMediaPlayer* Player() const;
  // The last file opened and how many times Play ran (for tests).
  std::string LastOpened;
  int PlayCount = 0;
 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---- Defined in pagehandover.cpp ----

// Opens a page or a file in the default browser; the result is not examined.
void ShellOpen(std::string_view path);
// While one lives, a page already handed over is not handed over again: one
// selection that shows its advertisement twice opens its page once (a
// second tab would be the only difference).
class OnePagePerSelection {
 public:
  OnePagePerSelection();
  ~OnePagePerSelection();
  OnePagePerSelection(const OnePagePerSelection&) = delete;
  OnePagePerSelection& operator=(const OnePagePerSelection&) = delete;
};

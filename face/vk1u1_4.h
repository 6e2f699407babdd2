// The main window: the field, the word list, the status line, the two
// button bars and the settings panel.
#pragma once
#include "platform/controls.h"
#include "platform/printer.h"

class TForm1 : public TForm {
 public:
  TForm1();
  // The least client area at which the layout shows every control whole:
  // a field of 19 cells with the status line below it (height), and the
  // settings panel clear of the left button bar, the right one clear of
  // the picture between them (width).
  static constexpr int kMinClientWidth = 523, kMinClientHeight = 417;

  // The field and the word list.
  TPaintBox Paint{this};
  TBevel Bevel1{this};
  TStringGrid Grid1{this};
  TBevel Bevel4{this};
  // The status line.
  TBevel Bevel5{this};
  TLabel Label1{this};
  TLabel Label2{this};
  TProgressBar ProgressBar1{this};
  // Pictures over the field and in the bottom bar.
  TImage Image2{this};
  TImage Image3{this};
  TImage Image1{this};
  TLabel Label8{this};
  TMediaPlayer MediaPlayer1;
  // Left-hand button bar.
  TPanel Panel3{this};
  TSpeedButton SpeedButton1{&Panel3}, SpeedButton7{&Panel3}, SpeedButton8{&Panel3},
      SpeedButton2{&Panel3}, SpeedButton3{&Panel3}, SpeedButton4{&Panel3};
  // Right-hand button bar with the score and the dictionary line.
  TPanel Panel1{this};
  TSpeedButton SpeedButton6{&Panel1}, SpeedButton13{&Panel1}, SpeedButton5{&Panel1},
      SpeedButton11{&Panel1}, SpeedButton16{&Panel1}, SpeedButton10{&Panel1};
  TBevel Bevel7{&Panel1};
  TLabel Label3{&Panel1};
  TLabel Label6{&Panel1};
  // The settings panel.
  TPanel Panel2{this};
  TCheckBox CheckBox1{&Panel2}, CheckBox2{&Panel2}, CheckBox3{&Panel2};
  TComboBox ComboBox2{&Panel2};
  TSpeedButton SpeedButton12{&Panel2}, SpeedButton9{&Panel2};
  TLabel Label5{&Panel2};
  TSpeedButton SpeedButton14{&Panel2}, SpeedButton15{&Panel2}, SpeedButton17{&Panel2},
      SpeedButton18{&Panel2};
  TEdit Edit1{&Panel2};
  TUpDown UpDown1{&Panel2};
  // Dialogs.
  TOpenDialog OpenDialog1;
  TSaveDialog SaveDialog1;
  TPrintDialog PrintDialog1;

  // Start-up, shut-down, layout, function keys, the settings panel.
  void FormCreate();
  bool FormClose() override;
  void FormResize() override;
  void FormKeyDown(std::uint16_t& key) override;
  void SpeedButton13Click();
  void SpeedButton12Click();
  // The palette window.
  void SpeedButton9Click();
  // Help and sound.
  void FormActivate() override;
  void SpeedButton1Click();
  // Field drawing and the word list's cells.
  void FormPaint() override;
  void Grid1DrawCell(int col, int row, TStringGrid::CellRect rect, unsigned state);
  // Selecting and solving.
  void Grid1Click();
  void FormKeyPress(char& key) override;
  void SpeedButton10Click();
  void SpeedButton6Click();
  // Pattern editing with the mouse.
  void PaintMouseDown(TMouseButton button, unsigned shift, int x, int y);
  void PaintMouseMove(unsigned shift, int x, int y);
  void PaintMouseUp(TMouseButton button, unsigned shift, int x, int y);
  void PaintDblClick();
  void SpeedButton8Click();
  void SpeedButton7MouseDown(TMouseButton button);
  // Build and refill, and their two options.
  void SpeedButton4Click();
  void SpeedButton16Click();
  void ComboBox2Change();
  void Edit1Change();
  bool UpDown1Changing(int delta);
  // Crossword files.
  void SpeedButton2Click();
  void SpeedButton3Click();
  // HTML and GIF export, printing.
  void SpeedButton11Click();
  void SpeedButton5Click();
  // The dictionary: choose, statistics, correction, create.
  void SpeedButton14Click();
  void SpeedButton15Click();
  void SpeedButton17Click();
  void SpeedButton18Click();

 private:
  void BindHandlers();
  void DrawGlyphs();
};

// The one main window; the start-up sequence (mainwindow/program.cpp)
// creates it, and mainwindow/vk1u1_4.cpp builds its controls.
inline TForm1* Form1 = nullptr;

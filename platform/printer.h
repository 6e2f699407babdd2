// The printer and the print dialog, on Qt's printing: a real printer through
// CUPS, or a PDF file at kFallbackPrinterDpi where no printer is installed.
#pragma once
#include <memory>
#include <string_view>

#include "platform/drawingrules.h"

class QPainter;
class QPrinter;

// The page of the document being printed, drawn on by the rules of
// drawingrules.h.
class TPrinterCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFontSpec Font;
  void Rectangle(int x1, int y1, int x2, int y2);
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // A font size in points, turned into the character height at the
  // resolution of the printer in use.
  void SetFontSize(int points);

  // Platform side.
  void Attach(QPainter* painter) { painter_ = painter; }

 private:
  QPainter* painter_ = nullptr;
};

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  // Starts a document on the printer the print dialog chose; raises
  // EProgramError when it cannot be started.
  void BeginDoc();
  // Ends the document and hands it to the printer (or writes the file).
  void EndDoc();
  // Ends the page and goes on with the next one of the same document.
  void NewPage();
  // The printable area of a page, in the printer's pixels.
  int PageWidth();
  int PageHeight();
  bool Printing() const;
  TPrinterCanvas Canvas;

  // Platform side: the device, made at the first use.
  QPrinter* Device();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The one printer of the program.
TPrinter& Printer();

class TPrintDialog {
 public:
  // Runs Qt's print dialog modally on the program's printer ("print to
  // file" offered); true when the user chose to print.
  bool Execute();
};

// The resolution in dots per inch of the PDF file printed where no printer
// is installed, and the one to take where a printer's is not known.
constexpr int kFallbackPrinterDpi = 300;

// The default printer's resolution in dots per inch: kFallbackPrinterDpi
// without a printer, 0 when the printer does not tell it.
int PrinterDpiXOfDefault();
int PrinterDpiYOfDefault();

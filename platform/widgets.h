// Qt widgets behind the controls. Only platform/ includes this header.
#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QWidget>
#include <QPointer>
#include <QWindow>

#include "platform/controls.h"

QFont MakeQFont(const TFontSpec& f);
// Keeps a window's title empty on the window system's side too.
void EmptyNativeTitle(QWidget* w);
// A window of the program that is no form (a message box): its activation
// makes the next activation of a form count again.
void WatchAsProgramWindow(QWidget* w);

// How a control lies over its form's surface, for the rule of when the
// form's paint handler runs: graphic controls that are not opaque leave it
// to the form (the default), windowed controls and opaque labels cover
// their box, an image covers it when its picture does.
enum class Cover { None, Box, Picture };
void SetCover(QWidget* w, Cover c);
bool CoversForm(const QWidget* w);

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm* form) : form_(form) {}
  TForm* form_;
  bool eventFilter(QObject* o, QEvent* e) override;
  // Asks for a part of the surface to be painted again, the paint boxes
  // under it included (Qt alone leaves an opaque child out).
  void RepaintSurface(const QRegion& r);
  QRegion pendingPaint_;  // what waited for the end of a pause
 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
 private:
  QPointer<QWindow> watched_;  // the native window whose exposures are watched
};

class PaintWidget : public QWidget {
 public:
  PaintWidget(TPaintBox* box, QWidget* parent);
  TPaintBox* box_;
  QImage* image_ = nullptr;
 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class GridWidget : public QAbstractScrollArea {
 public:
  GridWidget(TStringGrid* grid, QWidget* parent);
  TStringGrid* grid_;
  QImage buffer_;
 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

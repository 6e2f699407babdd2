// Controls that take input: edits, combo boxes, up-down buttons and check
// boxes.
#include "platform/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionComplex>
#include <QToolButton>
#include <algorithm>

#include "platform/qtbridge.h"
#include "platform/text.h"
#include "platform/widgets.h"

// ---- Input controls ----

TEdit::TEdit(TControl* parent) {
  auto* e = new QLineEdit;
  QObject::connect(e, &QLineEdit::textChanged, [this] {
    if (OnChange) Guard([&] { OnChange(); });
  });
  SetCover(e, Cover::Box);
  Init(e, parent);
}
// A text set by the program is shown from its beginning, the caret before
// its first character, as the classic edit control does; Qt's would put
// the caret at the end and show the end of a long text.
void TEdit::SetText(std::string_view text) {
  auto* e = static_cast<QLineEdit*>(widget_);
  e->setText(ToQ(text));
  e->setCursorPosition(0);
}
std::string TEdit::Text() const { return FromQ(static_cast<QLineEdit*>(widget_)->text()); }
char32_t TEdit::FirstCharOutsideCodePage() const {
  return FirstNotInCp1251(static_cast<QLineEdit*>(widget_)->text());
}
void TEdit::SetColor(TColor c) {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  widget_->setPalette(pal);
}

namespace {
// The designs give combo boxes the narrow arrow button of the classic
// platform: Qt's is about twice as wide, and in a box 41 pixels wide it would
// leave too little room for a number of four digits.
class NarrowArrowStyleImpl : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    if (cc != CC_ComboBox) return QProxyStyle::subControlRect(cc, opt, sc, w);
    constexpr int kArrow = 12, kFrame = 2;
    const QRect r = opt->rect;
    switch (sc) {
      case SC_ComboBoxArrow:
        return visualRect(opt->direction, r, QRect(r.right() - kArrow + 1, r.top(), kArrow, r.height()));
      case SC_ComboBoxEditField:
        return visualRect(opt->direction, r,
                          QRect(r.left() + kFrame, r.top() + kFrame, r.width() - kArrow - kFrame, r.height() - 2 * kFrame));
      default:
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
  }
};
QStyle& NarrowArrowStyle() {
  static NarrowArrowStyleImpl* style = new NarrowArrowStyleImpl;
  return *style;
}
}  // namespace

TComboBox::TComboBox(TControl* parent) {
  auto* c = new QComboBox;
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setStyle(&NarrowArrowStyle());
  c->lineEdit()->setTextMargins(0, 0, 0, 0);
  QObject::connect(c, &QComboBox::editTextChanged, [this] {
    if (OnChange) Guard([&] { OnChange(); });
  });
  SetCover(c, Cover::Box);
  Init(c, parent);
}
void TComboBox::SetItems(const std::vector<std::string>& items) {
  auto* c = static_cast<QComboBox*>(widget_);
  QSignalBlocker block(c);
  QString keep = c->currentText();
  c->clear();
  for (const auto& s : items) c->addItem(ToQ(s));
  c->setEditText(keep);
}
void TComboBox::SetText(std::string_view text) { static_cast<QComboBox*>(widget_)->setEditText(ToQ(text)); }
std::string TComboBox::Text() const { return FromQ(static_cast<QComboBox*>(widget_)->currentText()); }
void TComboBox::SetColor(TColor c) {
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  pal.setColor(QPalette::Button, ToQColor(c));
  widget_->setPalette(pal);
}

// Two arrow buttons stacked, as the classic up-down control.
class UpDownWidget : public QWidget {
 public:
  explicit UpDownWidget(TUpDown* u) : u_(u) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(up_, &QToolButton::clicked, [this] { u_->Step(+1); });
    QObject::connect(down_, &QToolButton::clicked, [this] { u_->Step(-1); });
  }
 protected:
  void resizeEvent(QResizeEvent*) override {
    int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
  }
 private:
  TUpDown* u_;
  QToolButton *up_, *down_;
};

TUpDown::TUpDown(TControl* parent) {
  auto* u = new UpDownWidget(this);
  SetCover(u, Cover::Box);
  Init(u, parent);
}
void TUpDown::SetRange(int lo, int hi) {
  min_ = lo;
  max_ = hi;
  position_ = std::clamp(position_, lo, hi);
}
void TUpDown::SetPosition(int v) { position_ = std::clamp(v, min_, max_); }
void TUpDown::Step(int delta) {
  // The position the click leads to is fixed before the handler runs, so a
  // handler that moves the position itself does not make it move twice.
  const int target = std::clamp(position_ + delta, min_, max_);
  bool allow = true;
  if (OnChanging) {
    Guard([&] { allow = OnChanging(delta); });
  }
  if (allow) position_ = target;
}

TCheckBox::TCheckBox(TControl* parent) {
  auto* c = new QCheckBox;
  c->setFocusPolicy(Qt::StrongFocus);  // a click gives it the focus, as a button's does
  QObject::connect(c, &QCheckBox::clicked, [this] {
    if (OnClick) Guard([&] { OnClick(); });
  });
  SetCover(c, Cover::Box);
  Init(c, parent);
}
void TCheckBox::SetCaption(std::string_view text) { static_cast<QCheckBox*>(widget_)->setText(ToQ(text)); }
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(widget_)->isChecked(); }
void TCheckBox::SetChecked(bool v) { static_cast<QCheckBox*>(widget_)->setChecked(v); }


#include "dictionary/diction.h"

#include "dictionary/dictfile.h"
#include "dictionary/inuse.h"
#include "face/vk1u1_4.h"
#include "face/steps.h"
#include "shared/entry.h"

TForm4* Form4 = nullptr;
Word LengthHistogram[25];
double ChartScale = 0;

namespace {

// The windows' own font, MS Sans Serif, at a given height.
TFontSpec SansFont(int height, TColor color, bool bold = false) {
  return FontOf("MS Sans Serif", height, color, bold);
}

// The top of the chart row of answer length L: 16 pixels a row from y 56.
int RowTop(int length) { return 56 + (length - 3) * 16; }

}  // namespace

TForm4::TForm4() {
  SetCaption(RU("Словарь"));
  SetClientSize(238, 344);
  SetFixedSize(true);
  SetBorderIcons(biSystemMenu);
  SetColor(clBtnFace);
  SetFont(SansFont(11, clBlack));
  Bevel1.SetBounds(8, 8, 225, 329);
  Label1.SetFont(SansFont(13, clMaroon, true));
  Label1.SetBounds(16, 16, 80, 16);
  Label1.SetCaption(RU("Всего слов"));
  Label19.SetFont(SansFont(13, clNavy, true));
  Label19.SetBounds(104, 16, 40, 16);
  Label19.SetCaption("");
  Label20.SetFont(SansFont(11, clMaroon));
  Label20.SetBounds(16, 40, 30, 13);
  Label20.SetCaption(RU("Букв"));
  Label38.SetFont(SansFont(11, clNavy));
  Label38.SetBounds(48, 40, 30, 13);
  Label38.SetCaption(RU("К-во"));
  Canvas();  // the chart is painted on the window itself
}

// A window left open shows no other counts until it is painted again, and
// the window system repaints nothing on an activation: the chart of the new
// counts is painted now, so that the counts and the total beside them agree.
void TForm4::FormActivate() {
  CountDictionaryWordLengths();
  Invalidate();
}

// Counts the answers by their length; an entry without a blank or
// beginning with one has no answer and is not counted.
void CountDictionaryWordLengths() {
  Form4->SetCaption(DictionaryTitle());
  Form4->Label19.SetCaption(IntToStr(DictCount));
  for (Word& n : LengthHistogram) n = 0;
  for (int i = 1; i <= DictCount; ++i) {
    const std::size_t length = AnswerOf(DictEntries[i].view()).size();
    if (length >= 1 && length <= 24) ++LengthHistogram[length];
  }
}

// The columns of lengths and counts, the frame, and one bar per length
// scaled so that the most frequent length fills the frame's 137 pixels.
void TForm4::FormPaint() {
  TCanvas& c = Canvas();
  c.Brush.Color = clBtnFace;
  for (int length = 3; length <= kLongestWord; ++length) {
    c.Font.Color = clMaroon;
    c.TextOut(16, RowTop(length), IntToStr(length));
    c.Font.Color = clNavy;
    c.TextOut(40, RowTop(length), IntToStrW(LengthHistogram[length], 4));
  }
  Word largest = 0;
  for (int length = 3; length <= kLongestWord; ++length)
    if (LengthHistogram[length] > largest) largest = LengthHistogram[length];
  if (largest > 0) ChartScale = 137.0 / largest;
  c.Pen.Color = clNavy;
  c.Rectangle(88, 48, 225, 329);
  c.Brush.Color = clBlue;
  if (largest == 0) return;
  for (int length = 3; length <= kLongestWord; ++length) {
    const int w = static_cast<int>(RoundHalfEven(LengthHistogram[length] * ChartScale));
    c.Rectangle(88, RowTop(length), 88 + w, RowTop(length) + 12);
  }
}

void ShowDictionaryStatistics() {
  if (DictLoaded == 0) LoadDictionary();
  Form4->ShowModeless();
  CloseSettingsPanel();
}

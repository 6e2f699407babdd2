// The dictionary statistics window: the number of entries and a bar chart
// of how many answers have each length from 3 to 19 letters, the lengths
// that crossword slots use.
#pragma once
#include "platform/controls.h"
#include "shared/um.h"

class TForm4 : public TForm {
 public:
  TForm4();

  TBevel Bevel1{this};
  TLabel Label1{this};   // "Всего слов"
  TLabel Label19{this};  // the number of entries
  TLabel Label20{this};  // heads the column of lengths
  TLabel Label38{this};  // heads the column of counts

  void FormActivate() override;
  void FormPaint() override;
};

extern TForm4* Form4;

// Counter L (1 to 24) holds the number of entries whose answer has L
// characters; index 0 is unused.
extern Word LengthHistogram[25];
// Pixels of bar length per entry.
extern double ChartScale;

void CountDictionaryWordLengths();

// The statistics window for the dictionary in use, loading it first.
void ShowDictionaryStatistics();

// The settings file vk.dat: records of two bytes, low byte first. Records 0
// to 31 hold the score, the picture counter (twice), the two construction
// options, the three check boxes and the eight colours as red, green, blue;
// every record after them is one character of the dictionary's file name.
#include "files/settingsfile.h"

#include <algorithm>

#include "face/vk1u1_4.h"
#include "shared/um.h"

namespace {

constexpr int kFixedRecords = 32;
constexpr int kNameRecords = 32;  // DictFileName holds 32 characters

// The colours in the order the file keeps them.
TColor* const kFileColours[8] = {&FieldColor,       &WordCellColor,  &FoundWordColor, &FittingWordColor,
                                 &WrongEntryColor,  &GifBorderColor, &GifInnerColor,  &PrintFieldColor};

// Every value the file carries, as a start without the file has them. The
// values a short file lacks keep these too, so a damaged file never leaves
// black colours or an attempt limit of 0 behind.
void SetDefaultSettings() {
  Score = 0;
  PictureNo = 0;
  MaxFillTries = kDefaultMaxFillTries;
  MinCells = kDefaultMinCells;
  Form1->CheckBox1.SetChecked(kDefaultNumberedExport);
  Form1->CheckBox2.SetChecked(kDefaultKaleidoscope);
  Kaleidoscope = kDefaultKaleidoscope ? 1 : 0;
  Form1->CheckBox3.SetChecked(kDefaultSound);
  const TColor colours[8] = {kDefaultFieldColor,      kDefaultWordCellColor,  kDefaultFoundWordColor,
                             kDefaultFittingWordColor, kDefaultWrongEntryColor, kDefaultGifBorderColor,
                             kDefaultGifInnerColor,   kDefaultPrintFieldColor};
  for (int c = 0; c < 8; ++c) *kFileColours[c] = colours[c];
  DictFileName = kDefaultDictFileName;
}

}  // namespace

void LoadSettings() {
  SetDefaultSettings();
  ChDir(StartDir);
  // On a file system that heeds letter case the file may have been written
  // as VK.DAT.
  const char* name = FileOpensForReading("vk.dat") ? "vk.dat" : "VK.DAT";
  // Without a readable file the defaults stand, and the start goes on.
  if (!FileOpensForReading(name)) return;

  RecordFile f;
  f.Assign(name);
  f.Reset(2);
  std::uint8_t bytes[2 * (kFixedRecords + kNameRecords)];
  int records;
  try {
    records = f.BlockRead(bytes, kFixedRecords + kNameRecords);
    f.Close();
  } catch (...) {
    f.Abandon();
    throw;
  }
  auto rec = [&](int r) { return static_cast<Word>(bytes[2 * r] | (bytes[2 * r + 1] << 8)); };
  auto low = [&](int r) { return bytes[2 * r]; };

  // A file shorter than its fixed records sets what it holds; the rest keep
  // their defaults and the dictionary name is not touched.
  // The score runs from 0 to kMaxScore: a larger value (a damaged or
  // hand-made file) counts as the highest score.
  if (records > 0) Score = std::min<Word>(rec(0), kMaxScore);
  if (records > 1) PictureNo = low(1);
  if (records > 3) MaxFillTries = low(3);
  if (records > 4) MinCells = low(4);
  if (records > 5) Form1->CheckBox1.SetChecked(rec(5) != 0);
  if (records > 6) {
    Form1->CheckBox2.SetChecked(rec(6) != 0);
    Kaleidoscope = rec(6) == 1 ? 1 : 0;
  }
  if (records > 7) Form1->CheckBox3.SetChecked(rec(7) != 0);
  for (int c = 0; c < 8; ++c) {
    const int r = 8 + 3 * c;
    if (records > r + 2) *kFileColours[c] = RGBColor(low(r), low(r + 1), low(r + 2));
  }
  if (records < kFixedRecords) return;
  // The name runs to the end of the file; characters past 32 are dropped,
  // so they need not be read.
  DictFileName.clear();
  for (int r = kFixedRecords; r < records; ++r) DictFileName.push_back(static_cast<char>(low(r)));
}

void SaveSettings() {
  // The controls decide what is stored: the text they show, read as a
  // number, its low byte.
  MaxFillTries = static_cast<Byte>(TextToNumber(Form1->ComboBox2.Text()) & 0xFF);
  MinCells = static_cast<Byte>(TextToNumber(Form1->Edit1.Text()) & 0xFF);
  ChDir(StartDir);

  Word records[kFixedRecords + kNameRecords];
  int n = 0;
  records[n++] = Score;
  records[n++] = PictureNo;
  records[n++] = PictureNo;
  records[n++] = MaxFillTries;
  records[n++] = MinCells;
  records[n++] = Form1->CheckBox1.Checked() ? 1 : 0;
  records[n++] = Form1->CheckBox2.Checked() ? 1 : 0;
  records[n++] = Form1->CheckBox3.Checked() ? 1 : 0;
  for (TColor* c : kFileColours) {
    records[n++] = *c & 0xFF;
    records[n++] = (*c >> 8) & 0xFF;
    records[n++] = (*c >> 16) & 0xFF;
  }
  for (std::size_t i = 0; i < DictFileName.size(); ++i)
    records[n++] = static_cast<unsigned char>(DictFileName[i]);
  std::uint8_t bytes[sizeof records];
  for (int r = 0; r < n; ++r) {
    bytes[2 * r] = records[r] & 0xFF;
    bytes[2 * r + 1] = records[r] >> 8;
  }

  RecordFile f;
  f.Assign("vk.dat");
  // The new settings replace the old file only once they are wholly
  // written: a failing close keeps the settings of the last run.
  f.Rewrite(2, true);
  try {
    f.BlockWrite(bytes, n);
    f.Close();
  } catch (...) {
    f.Abandon();
    throw;
  }
}

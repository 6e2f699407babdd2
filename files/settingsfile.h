// The settings file vk.dat in the start folder.
#pragma once
#include <cstdint>

#include "platform/app.h"

void LoadSettings();
void SaveSettings();

// What a start without a readable settings file begins with. The shipped
// assets/vk.dat holds the same values: tools/make_vkdat.py reads them from
// here, so this is the one place to change them.
// The two construction options as bench/build_bench measured them over 400
// builds on the opening field, the starter dictionary rotating as for a
// user: 40 attempts and at least 28 words complete 390 of 400 builds (about
// 36 words each), the median build 5 to 7 ms, the longest 1.3 to 1.7 s.
// More words complete fewer builds; more attempts, or fewer, let some fills
// wander for many seconds.
constexpr std::uint8_t kDefaultMaxFillTries = 40;
constexpr std::uint8_t kDefaultMinCells = 28;
constexpr bool kDefaultNumberedExport = false;
constexpr bool kDefaultKaleidoscope = false;
constexpr bool kDefaultSound = true;
constexpr TColor kDefaultFieldColor = RGBColor(230, 230, 230);       // light grey
constexpr TColor kDefaultWordCellColor = RGBColor(255, 255, 255);    // white
constexpr TColor kDefaultFoundWordColor = RGBColor(200, 240, 200);   // pale green
constexpr TColor kDefaultFittingWordColor = RGBColor(255, 235, 160); // pale yellow
constexpr TColor kDefaultWrongEntryColor = RGBColor(255, 190, 190);  // pale red
constexpr TColor kDefaultGifBorderColor = RGBColor(255, 255, 255);
constexpr TColor kDefaultGifInnerColor = RGBColor(230, 230, 230);
constexpr TColor kDefaultPrintFieldColor = RGBColor(255, 255, 255);
constexpr const char kDefaultDictFileName[] = "slovar.dct";

// The Qt boundary: Windows-1251 text to and from QString, colours to QRgb.
// Only platform/ includes this header.
#pragma once
#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "platform/app.h"

QString ToQ(std::string_view cp1251);
std::string FromQ(const QString& s);
// The first character of `s` (a code point, surrogate pairs joined) that
// Windows-1251 cannot hold and FromQ would turn into '?'; 0 when there is none.
char32_t FirstNotInCp1251(const QString& s);
inline QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline unsigned int ToQRgb(TColor c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline TColor FromQRgb(unsigned int rgb) {
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

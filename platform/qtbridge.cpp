/*
 * Converts between single-byte Windows-1251 text and QString one unit at a time. A nonzero
 * character without a counterpart becomes '?', and FirstNotInCp1251 finds the first code point
 * that would be lost.
 */
#include "platform/qtbridge.h"

#include "platform/text.h"

QString ToQ(std::string_view cp) {
  QString s;
  s.reserve(static_cast<qsizetype>(cp.size()));
  for (unsigned char c : cp) {
    char32_t u = Cp1251ToUnicode(c);
    s.append(QChar(static_cast<char16_t>(u == 0 && c != 0 ? U'?' : u)));
  }
  return s;
}

std::string FromQ(const QString& s) {
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (QChar ch : s) {
    unsigned char b = UnicodeToCp1251(ch.unicode());
    out.push_back(b == 0 && ch.unicode() != 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

char32_t FirstNotInCp1251(const QString& s) {
  for (char32_t u : s.toUcs4())
    if (u != 0 && UnicodeToCp1251(u) == 0) return u;
  return 0;
}

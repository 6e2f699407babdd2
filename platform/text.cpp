/*
 * Converts text between UTF-8 and Windows-1251 through Unicode code points, and formats integers
 * as decimal text. Byte values 0x80..0xBF take their code points from kHigh, and 0xC0..0xFF follow
 * a fixed offset from U+0410. Utf8ToCp1251 decodes each UTF-8 sequence and looks it up with
 * UnicodeToCp1251. Cp1251ToUtf8 maps each byte with Cp1251ToUnicode and encodes it with
 * AppendUtf8. Malformed or unmappable input becomes '?'.
 */
#include "platform/text.h"

#include <cstdio>

namespace {

// Code points of Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
const char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Writes one, two or three bytes by size; for example U+0410 becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  // The letters map linearly; for example 0xE0 gives U+0410 + 0x20 = U+0430.
  if (c >= 0xC0) return 0x0410 + (c - 0xC0);
  return kHigh[c - 0x80];
}

unsigned char UnicodeToCp1251(char32_t u) {
  if (u < 0x80) return static_cast<unsigned char>(u);
  if (u >= 0x0410 && u <= 0x044F) return static_cast<unsigned char>(0xC0 + (u - 0x0410));
  // A linear search of kHigh; no match falls through to 0.
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] != 0 && kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string Utf8ToCp1251(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t u;
    int extra;
    // The lead byte sets how many continuation bytes follow; a stray continuation byte or an
    // invalid lead byte becomes '?'.
    if (c < 0x80) { u = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { u = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { u = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { u = c & 0x07; extra = 3; }
    else { out.push_back('?'); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // On a short or broken sequence only the lead byte is consumed, so the next byte is read
      // again as a new lead.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) { out.push_back('?'); ++i; continue; }
    i += extra + 1;
    unsigned char b = UnicodeToCp1251(u);
    // A result of 0 for a nonzero code point means the code page lacks it, while a NUL byte stays
    // NUL.
    out.push_back(b == 0 && u != 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view cp) {
  std::string out;
  out.reserve(cp.size() * 2);
  for (unsigned char c : cp) {
    char32_t u = Cp1251ToUnicode(c);
    // The one byte whose table entry is 0 is written as '?'.
    AppendUtf8(out, u == 0 && c != 0 ? U'?' : u);
  }
  return out;
}

std::string IntToStr(long long v) { return std::to_string(v); }

std::string IntToStrW(long long v, int width) {
  std::string s = std::to_string(v);
  // Blanks go in front, so 42 at width 5 gives "   42"; a longer number is left as it is.
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

#include "shared/charcode.h"

#include <array>

#include "shared/um.h"

namespace {

// The alphabet in code order: the symbol at index i has the code i + 1.
// Why these codes: they all lie below 128, so they differ in their low seven
// bits as the dictionary reader needs; 0, the end code, is no symbol; 127,
// the outside code, is no symbol either and so reads back as a repeat.
// Lower-case letters come first because answers are lower case. Ё is left
// out (the dictionaries write Е), which leaves room for seven punctuation
// marks. <, >, & and the double quote are deliberately not symbols, so no
// text read from a data file can carry markup into an exported page.
constexpr char kAlphabet[kAlphabetSize + 1] =
    " "
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"  // а..п
    "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"  // р..я
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"  // А..П
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"  // Р..Я
    "0123456789"
    ".,-!?()";
static_assert(sizeof(kAlphabet) - 1 == kAlphabetSize);

struct Tables {
  std::array<std::uint8_t, 256> encode{};
  std::array<int, 256> decode{};
  constexpr Tables() {
    for (auto& e : encode) e = kOutsideCode;
    for (auto& d : decode) d = -1;
    for (int i = 0; i < kAlphabetSize; ++i) {
      auto c = static_cast<unsigned char>(kAlphabet[i]);
      encode[c] = static_cast<std::uint8_t>(i + 1);
      decode[i + 1] = c;
    }
  }
};
constexpr Tables kTables;

}  // namespace

std::uint8_t EncodeChar(char c) { return kTables.encode[static_cast<unsigned char>(c)]; }
int DecodeCode(std::uint8_t code) { return kTables.decode[code]; }

void FoldYo(std::string& text) {
  for (char& c : text) {
    if (c == '\xB8') c = '\xE5';       // ё -> е
    else if (c == '\xA8') c = '\xC5';  // Ё -> Е
  }
}

char SmallLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 0xC0 && u <= 0xDF) || (u >= 'A' && u <= 'Z')) return static_cast<char>(u + 32);
  if (u == 0xA8) return '\xB8';  // Ё -> ё
  return c;
}

char AnswerLetter(char c) {
  c = SmallLetter(c);
  return c == '\xB8' ? '\xE5' : c;  // ё -> е
}

void FoldAnswer(std::string& answer) {
  for (char& c : answer) c = AnswerLetter(c);
}

void WriteCodedWord() {
  // One write for the whole entry: the bytes are the same as one a character.
  std::uint8_t out[256];
  std::size_t n = 0;
  for (std::size_t i = 0; i < WordBuf.size(); ++i) out[n++] = EncodeChar(WordBuf[i]);
  out[n++] = kEndCode;
  DataFile.BlockWrite(out, static_cast<int>(n));
}

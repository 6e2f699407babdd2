// The one-byte character code of dictionary and crossword files.
#pragma once
#include <cstdint>
#include <string>

constexpr std::uint8_t kEndCode = 0;        // closes an entry
constexpr std::uint8_t kOutsideCode = 127;  // any character not in the alphabet
constexpr int kAlphabetSize = 82;

// The code of a Windows-1251 character: its symbol's code, or kOutsideCode.
std::uint8_t EncodeChar(char c);
// The character of a code, or -1 when the code is no symbol's (it then
// repeats the character decoded before it).
int DecodeCode(std::uint8_t code);
// Reads the codes of a file's text one by one. A code that is no symbol's
// (the outside code, which the writer gives every character outside the
// alphabet, among them) reads as the character read before it, repeated;
// before any character it reads as nothing. One reader serves a whole file,
// so a repeat at the start of an entry repeats the last character of the
// entry before.
class CodeReader {
 public:
  // The character of `code`, or -1 when it adds none.
  int Read(std::uint8_t code) {
    const int c = DecodeCode(code);
    if (c >= 0) previous_ = c;
    return previous_;
  }
 private:
  int previous_ = -1;
};
// Writes ё and Ё as е and Е, the way the dictionaries spell them: the code
// has no symbol of its own for them.
void FoldYo(std::string& text);
// The small letter of a capital (Russian, Ё and Latin), else the character
// itself: typing gives only small letters, so answers are compared and
// stored in them.
char SmallLetter(char c);
// A letter of an answer as the store spells it: small, and е for ё (the
// code has no ё, and typing gives only small letters). The correction
// window stores its answers so and finds them so.
char AnswerLetter(char c);
void FoldAnswer(std::string& answer);
// Writes WordBuf to DataFile in the code, closed by the end code.
void WriteCodedWord();

// Text as the program keeps it: one byte a character in Windows-1251, in
// fixed-capacity strings that cut at their capacity. Unicode appears only at
// the Qt boundary (see qtbridge.h), never in the subsystems.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A string of at most N bytes stored in place; longer text is cut.
template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "capacity fits a length byte");

 public:
  ShortString() = default;
  ShortString(std::string_view s) { assign(s); }
  ShortString(const char* s) { assign(std::string_view(s)); }
  ShortString(const std::string& s) { assign(std::string_view(s)); }
  template <std::size_t M>
  ShortString(const ShortString<M>& o) { assign(o.view()); }

  ShortString& operator=(std::string_view s) { assign(s); return *this; }
  ShortString& operator=(const char* s) { assign(std::string_view(s)); return *this; }
  ShortString& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& o) { assign(o.view()); return *this; }

  void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
    if (len_ > 0) std::memmove(buf_, s.data(), len_);
  }
  // Appends one character; a full string drops it.
  void push_back(char c) {
    if (len_ < N) buf_[len_++] = c;
  }
  void clear() { len_ = 0; }
  // Keeps the first n characters (n larger than the length changes nothing).
  void truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }

  std::size_t size() const { return len_; }
  std::size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  const char* data() const { return buf_; }
  char operator[](std::size_t i) const { return buf_[i]; }
  char& operator[](std::size_t i) { return buf_[i]; }
  std::string_view view() const { return std::string_view(buf_, len_); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(buf_, len_); }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  template <std::size_t M>
  friend bool operator==(const ShortString& a, const ShortString<M>& b) {
    return a.view() == b.view();
  }

 private:
  std::uint8_t len_ = 0;
  char buf_[N];
};

using Str255 = ShortString<255>;
using Str128 = ShortString<128>;
using Str32 = ShortString<32>;
using Str24 = ShortString<24>;
using Str16 = ShortString<16>;
using Str8 = ShortString<8>;

// UTF-8 to Windows-1251; characters the code page lacks become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// Windows-1251 to UTF-8.
std::string Cp1251ToUtf8(std::string_view cp);
// The Unicode code point of one Windows-1251 byte (0 for the one unused byte).
char32_t Cp1251ToUnicode(unsigned char c);
// The Windows-1251 byte of a code point, or 0 when the code page lacks it.
unsigned char UnicodeToCp1251(char32_t u);

// Russian literals are written in UTF-8 in the sources and turned into
// Windows-1251 once per literal, the first time the expression runs.
#define RU(lit)                                                   \
  ([]() -> const std::string& {                                   \
    static const std::string converted = Utf8ToCp1251(lit);       \
    return converted;                                             \
  }())

// Decimal text of a number, no blanks or leading zeros.
std::string IntToStr(long long v);
// Right-aligned in a field of `width` characters (blanks in front); a wider
// number is not cut.
std::string IntToStrW(long long v, int width);

// Concatenates any mix of string-like pieces into one std::string.
template <typename... T>
std::string Cat(const T&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

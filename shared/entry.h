// An entry of a dictionary or of a crossword file: its answer, one blank,
// its clue.
#pragma once
#include <string_view>

// The answer is the text before the first blank; an entry without a blank
// has none.
inline std::string_view AnswerOf(std::string_view entry) {
  const std::size_t blank = entry.find(' ');
  return blank == std::string_view::npos ? std::string_view() : entry.substr(0, blank);
}
// The clue is the text after the first blank: the whole entry when it has
// no blank.
inline std::string_view ClueOf(std::string_view entry) {
  const std::size_t blank = entry.find(' ');
  return blank == std::string_view::npos ? entry : entry.substr(blank + 1);
}

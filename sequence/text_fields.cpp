/*
 * Counts and finds pieces by scanning the text from its start, keeping nothing between calls.
 */
#include "sequence/text_fields.h"

#include <algorithm>

namespace sequence {

std::size_t CountFields(std::string_view text, char delimiter) {
  if (text.empty()) return 0;
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter));
}

std::string_view GetField(std::string_view text, char delimiter, std::size_t index) {
  if (text.empty() || index == 0) return {};
  std::size_t start = 0;
  for (std::size_t piece = 1; piece < index; ++piece) {
    const std::size_t next = text.find(delimiter, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const std::size_t end = text.find(delimiter, start);
  // After a trailing delimiter start equals text.size(): "a," at index 2 gives start 2, where find
  // fails and substr returns an empty piece instead of throwing.
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace sequence

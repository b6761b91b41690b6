/*
 * Finds line boundaries in a block's raw bytes and works out what its tail still needs or can give
 * away. LineAt does the searching; BlockLines chains four calls, each starting where the last
 * ended, and LinesAfterSeparator makes one more to step over the separator. Spans are offsets into
 * the caller's bytes, and returned views point into them.
 */
#include "editor/block_lines.h"

#include <algorithm>
#include <cstring>

namespace editor {

LineSpan LineAt(std::string_view bytes, std::size_t at, std::size_t limit) {
  limit = std::min(limit, bytes.size());
  at = std::min(at, limit);
  LineSpan line;
  line.begin = at;
  const void* found = std::memchr(bytes.data() + at, '\n', limit - at);
  const std::size_t lf =
      found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : limit;
  line.lineFeed = found != nullptr;
  line.end = line.lineFeed ? lf + 1 : limit;
  // For "01" CR CR LF read from 0, lf is 4, end is 5 and contentEnd backs up to 2.
  line.contentEnd = lf;
  while (line.contentEnd > at && bytes[line.contentEnd - 1] == '\r') --line.contentEnd;
  return line;
}

std::array<LineSpan, 4> BlockLines(std::string_view bytes, std::size_t headerAt, std::size_t limit) {
  std::array<LineSpan, 4> lines;
  std::size_t at = headerAt;
  for (LineSpan& line : lines) {
    // Once a line stops at the limit without LF, the lines after it are empty spans there.
    line = LineAt(bytes, at, limit);
    at = line.end;
  }
  return lines;
}

bool EndsItsLine(std::string_view text) {
  const std::size_t last = text.find_last_not_of('\r');
  return last == std::string_view::npos || text[last] == '\n';
}

int LineFeedsOwed(std::string_view bytes, std::size_t from, std::size_t to) {
  const std::string_view tail = bytes.substr(from, to - from);
  const std::size_t first = tail.find('\n');
  if (first == std::string_view::npos) return 2;
  if (tail.find('\n', first + 1) == std::string_view::npos) return 1;
  // Two LFs end both lines, but unfinished text after them still needs one.
  return EndsItsLine(tail) ? 0 : 1;
}

std::string_view LinesAfterSeparator(std::string_view bytes, const LineSpan& thirdDataLine, std::size_t tailEnd) {
  if (!thirdDataLine.lineFeed) return {};
  const LineSpan separator = LineAt(bytes, thirdDataLine.end, tailEnd);
  if (!separator.lineFeed) return {};
  return bytes.substr(separator.end, tailEnd - separator.end);
}

}  // namespace editor

/*
 * Converts timing marks between comment lines in a show's text and moments in milliseconds.
 * ReadMarkLine decides what counts as a mark for reading and rewriting alike, so a line it refuses
 * is neither read nor removed and stays in the text as it is. MarkLine writes the spelling that
 * ReadMarkLine accepts.
 */
#include "editor/song_marks.h"

#include <algorithm>

#include "editor/block_lines.h"

namespace editor {
namespace {

constexpr std::string_view kPrefix = "# mark: ";

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Has no overflow check: the digits must be checked and few, and ReadMarkLine allows at most nine
// for the minutes.
std::int64_t Number(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::int64_t> ReadMarkLine(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // the player drops every CR
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  const std::size_t colon = line.find(':');
  const std::size_t dot = line.find('.');
  // Fixes the shape by position: in "1:02.345" the colon is at 1, the dot at 4 and the length is
  // 8. A missing dot fails the same test.
  if (colon == std::string_view::npos || dot != colon + 3 || line.size() != dot + 4) return std::nullopt;
  const std::string_view minutes = line.substr(0, colon);
  const std::string_view seconds = line.substr(colon + 1, 2);
  const std::string_view millis = line.substr(dot + 1);
  // One spelling per mark, so that what is read is what would be written.
  if (!Digits(minutes) || minutes.size() > 9 || (minutes.size() > 1 && minutes[0] == '0') || !Digits(seconds) ||
      !Digits(millis) || Number(seconds) > 59)
    return std::nullopt;
  // "1:02.345" gives (1 * 60 + 2) * 1000 + 345 = 62345.
  return (Number(minutes) * 60 + Number(seconds)) * 1000 + Number(millis);
}

// The reverse of ReadMarkLine: 62345 becomes "# mark: 1:02.345". Minutes are not padded, since a
// leading zero would not be read back; a negative moment is written as 0.
std::string MarkLine(std::int64_t ms) {
  ms = std::max<std::int64_t>(0, ms);
  const std::int64_t minutes = ms / 60000;
  const int seconds = static_cast<int>(ms / 1000 % 60);
  const int millis = static_cast<int>(ms % 1000);
  std::string line(kPrefix);
  line.append(std::to_string(minutes)).push_back(':');
  line.push_back(static_cast<char>('0' + seconds / 10));
  line.push_back(static_cast<char>('0' + seconds % 10));
  line.push_back('.');
  line.push_back(static_cast<char>('0' + millis / 100));
  line.push_back(static_cast<char>('0' + millis / 10 % 10));
  line.push_back(static_cast<char>('0' + millis % 10));
  return line;
}

std::vector<std::int64_t> ReadMarks(std::string_view top) {
  std::vector<std::int64_t> marks;
  bool sorted = true;
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    if (const auto mark = ReadMarkLine(top.substr(span.begin, span.contentEnd - span.begin))) {
      // An equal neighbour also counts as unsorted, so duplicates reach the clean-up below and the
      // result is strictly ascending.
      sorted = sorted && (marks.empty() || *mark > marks.back());
      marks.push_back(*mark);
    }
    at = span.end;
  }
  if (!sorted) {
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  }
  return marks;
}

// Takes out every mark line and writes the given marks as one block, in the order given, where the
// first of them stood. Other lines are copied byte for byte, and an empty list just removes the
// marks.
std::string WithMarks(std::string_view top, const std::vector<std::int64_t>& marks) {
  std::string out;
  out.reserve(top.size() + marks.size() * 20);
  std::optional<std::size_t> place;  // where the marks go in `out`
  std::string_view ending = "\n";
  LineSpan last{};
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    last = span;
    at = span.end;
    if (ReadMarkLine(top.substr(span.begin, span.contentEnd - span.begin))) {
      if (!place) {
        // Later lines are only appended behind this offset, so it still holds when the block is
        // inserted.
        place = out.size();
        if (span.lineFeed && span.end >= 2 && top[span.end - 2] == '\r') ending = "\r\n";
      }
      continue;
    }
    out.append(top.substr(span.begin, span.end - span.begin));
  }
  std::string lines;
  for (const std::int64_t mark : marks) lines.append(MarkLine(mark)).append(ending);
  if (!place) {
    // After the text's last line, ending as it does; that line is ended first if the text stops on it.
    if (!top.empty()) {
      const bool crLf = last.lineFeed && last.end >= 2 && top[last.end - 2] == '\r';
      ending = crLf ? "\r\n" : "\n";
      // The lines built above used the default ending, as no mark line had set one, so they are
      // built again with the ending of the last line.
      lines.clear();
      for (const std::int64_t mark : marks) lines.append(MarkLine(mark)).append(ending);
      if (!last.lineFeed && !marks.empty()) out.append(ending);
    }
    place = out.size();
  }
  out.insert(*place, lines);
  return out;
}

}  // namespace editor

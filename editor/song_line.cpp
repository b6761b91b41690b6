/*
 * Finds, reads and rewrites the line that names a show's song, working on the text alone. Reading
 * and writing both go through FirstSongLine, so the line replaced is the one that was read; later
 * music lines stay untouched.
 */
#include "editor/song_line.h"

#include "editor/block_lines.h"
#include "sequence/song_reference.h"

namespace editor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Trailing CRs are cut off so that a path from a CR LF file does not end in one.
std::string_view Content(std::string_view top, const LineSpan& span) {
  std::string_view line = top.substr(span.begin, span.contentEnd - span.begin);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The first music line, as the player finds it: a line after a byte-order mark is no comment.
std::optional<LineSpan> FirstSongLine(std::string_view top) {
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    if (sequence::SongNamedBy(Content(top, span))) return span;
    at = span.end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadSongLine(std::string_view top) {
  const auto span = FirstSongLine(top);
  if (!span) return std::nullopt;
  // FirstSongLine stopped on this line because SongNamedBy found a song in it, so there is a value
  // to take.
  return std::string(*sequence::SongNamedBy(Content(top, *span)));
}

std::string WithSongLine(std::string_view top, std::string_view song) {
  std::string line;
  if (!song.empty()) {
    line = "# music: ";
    for (const char c : song) {
      if (c != '\r' && c != '\n') line.push_back(c);
    }
  }
  if (const auto span = FirstSongLine(top)) {
    std::string out(top.substr(0, span->begin));
    // A replaced line keeps its own ending; for an empty song the ending goes with the line,
    // leaving no blank one.
    if (!line.empty()) out.append(line).append(top.substr(span->contentEnd, span->end - span->contentEnd));
    out.append(top.substr(span->end));
    return out;
  }
  if (line.empty()) return std::string(top);
  const LineSpan first = LineAt(top, 0, top.size());
  const bool marked = top.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  // The end lies past the line feed, so for "a\r\n" it is 3 and the CR is looked for at index 1.
  const bool crLf = first.lineFeed && first.end >= 2 && top[first.end - 2] == '\r';
  const std::string_view ending = crLf ? "\r\n" : "\n";
  if (!marked) return line + std::string(ending) + std::string(top);
  std::string out(top.substr(0, first.end));
  // Without this the new line would run on from a first line that has no line feed.
  if (!first.lineFeed) out.append(ending);
  out.append(line).append(ending).append(top.substr(first.end));
  return out;
}

}  // namespace editor

#include "editor/top_lines.h"

namespace editor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string WithLineAdded(std::string_view top, const LineSpan* after, std::string_view line) {
  // Put before the first line, a new line would hide a byte-order mark's
  // header from the player.
  const bool marked = top.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  const bool afterLine = after != nullptr || marked;
  const LineSpan first = LineAt(top, 0, top.size());
  const LineSpan like = after != nullptr ? *after : first;
  const bool crLf = like.lineFeed && like.end >= 2 && top[like.end - 2] == '\r';
  const std::string_view ending = crLf ? "\r\n" : "\n";
  const LineSpan& before = after != nullptr ? *after : first;
  const std::size_t at = afterLine ? before.end : 0;
  std::string added(line);
  if (afterLine && !before.lineFeed) {
    added.insert(0, ending);  // the line before ended the text: the new one does now
  } else {
    added.append(ending);
  }
  std::string out;
  out.reserve(top.size() + added.size());
  out.append(top.substr(0, at)).append(added).append(top.substr(at));
  return out;
}

std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n') line.push_back(c);
  }
  return line;
}

}  // namespace editor

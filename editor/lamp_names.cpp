#include "editor/lamp_names.h"

#include <optional>
#include <utility>
#include <vector>

#include "editor/block_lines.h"
#include "editor/show_document.h"
#include "editor/top_lines.h"

namespace editor {
namespace {

constexpr std::string_view kPrefix = "# lamp ";

struct NameLine {
  LineSpan span;
  int lamp = 0;
  std::string name;
};

// A name line is a comment as the player reads one: starting with '#'. A
// line after a byte-order mark is none, for the player as here.
std::optional<NameLine> ReadNameLine(std::string_view top, const LineSpan& span) {
  std::string_view line = top.substr(span.begin, span.contentEnd - span.begin);
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return std::nullopt;
  int number = 0;
  for (const char c : line.substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // One spelling per lamp, so that what is read is what would be written.
  if (number < 1 || number > kLamps || std::to_string(number) != line.substr(0, colon)) return std::nullopt;
  line.remove_prefix(colon + 1);
  if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  NameLine read{span, number - 1, {}};
  for (const char c : line) {
    if (c != '\r') read.name.push_back(c);  // the player drops every CR
  }
  if (read.name.empty()) return std::nullopt;
  return read;
}

std::vector<NameLine> NameLines(std::string_view top) {
  std::vector<NameLine> lines;
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    if (auto line = ReadNameLine(top, span)) lines.push_back(std::move(*line));
    at = span.end;
  }
  return lines;
}

std::string LineText(int lamp, std::string_view name) {
  std::string text(kPrefix);
  text.append(std::to_string(lamp + 1)).append(": ");
  for (const char c : name) {
    if (c != '\r' && c != '\n') text.push_back(c);
  }
  return text;
}

}  // namespace

std::map<int, std::string> ReadLampNames(std::string_view top) {
  std::map<int, std::string> names;
  for (NameLine& line : NameLines(top)) names.emplace(line.lamp, std::move(line.name));
  return names;
}

std::string WithLampName(std::string_view top, int lamp, std::string_view name) {
  const std::vector<NameLine> lines = NameLines(top);
  const std::string clean = OneLine(name);
  std::string out;
  out.reserve(top.size() + clean.size() + 16);
  bool written = clean.empty();
  std::size_t copied = 0;
  for (const NameLine& line : lines) {
    if (line.lamp != lamp) continue;
    out.append(top.substr(copied, line.span.begin - copied));
    copied = line.span.end;
    if (written) continue;
    out.append(LineText(lamp, clean)).append(top.substr(line.span.contentEnd, line.span.end - line.span.contentEnd));
    written = true;
  }
  out.append(top.substr(copied));
  if (written) return out;

  // A new line goes after the last name line, or at the very top.
  return WithLineAdded(top, lines.empty() ? nullptr : &lines.back().span, LineText(lamp, clean));
}

}  // namespace editor

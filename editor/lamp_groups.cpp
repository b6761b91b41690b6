/*
 * Reads lamp groups out of comment lines and edits those lines in place, leaving the rest of the
 * text as it was. GroupLines walks the text and keeps each line that parses together with its
 * span; ReadLampGroups uses the groups, while WithLampGroup uses the spans to splice in a new
 * line. Both go through ReadGroupLine, so a line that does not read as a group is neither listed
 * nor replaced. The spans are offsets into the text they were read from and mean nothing in an
 * edited copy.
 */
#include "editor/lamp_groups.h"

#include <algorithm>
#include <utility>

#include "editor/block_lines.h"
#include "editor/lamp_names.h"
#include "editor/show_document.h"
#include "editor/top_lines.h"

namespace editor {
namespace {

constexpr std::string_view kPrefix = "# group ";
constexpr std::string_view kLampPrefix = "# lamp ";

struct GroupLine {
  LineSpan span;
  LampGroup group;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Takes a lamp number counted from 1 and returns it counted from 0: "17" gives 16. `error` may be
// null.
std::optional<int> LampNumber(std::string_view text, std::string* error) {
  text = Trimmed(text);
  // At most three digits, and nothing but digits, means that std::stoi below can neither throw nor
  // overflow.
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (error != nullptr) *error = "\"" + std::string(text) + "\" is not a lamp number";
    return std::nullopt;
  }
  const int number = std::stoi(std::string(text));
  if (number < 1 || number > kLamps) {
    if (error != nullptr) *error = "lamp " + std::string(text) + " is not one of lamps 1 to " + std::to_string(kLamps);
    return std::nullopt;
  }
  return number - 1;
}

std::optional<GroupLine> ReadGroupLine(std::string_view top, const LineSpan& span) {
  std::string_view line = top.substr(span.begin, span.contentEnd - span.begin);
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view name = Trimmed(line.substr(0, colon));
  // Cleaning must leave the name unchanged, so one with a tab inside is no group. WithLampGroup
  // compares cleaned names, and a name that cleaning alters could never be matched there.
  if (name.empty() || CleanGroupName(name) != name) return std::nullopt;
  auto lamps = ReadLampList(line.substr(colon + 1));
  if (!lamps || lamps->empty()) return std::nullopt;
  return GroupLine{span, {std::string(name), std::move(*lamps)}};
}

// Collects what `read` returns for each line, skipping the empty optionals; the element type is
// taken from that optional. The walk ends only because each span's end lies past its start.
template <typename Read>
auto LinesOf(std::string_view top, Read read) {
  std::vector<typename decltype(read(top, LineSpan{}))::value_type> lines;
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    if (auto line = read(top, span)) lines.push_back(std::move(*line));
    at = span.end;
  }
  return lines;
}

std::vector<GroupLine> GroupLines(std::string_view top) { return LinesOf(top, ReadGroupLine); }

// The last line that names a lamp, as lamp_names.h reads them.
std::optional<LineSpan> LastNameLine(std::string_view top) {
  std::optional<LineSpan> last;
  for (std::size_t at = 0; at < top.size();) {
    const LineSpan span = LineAt(top, at, top.size());
    const std::string_view line = top.substr(span.begin, span.end - span.begin);
    // The prefix is checked first, and the line is then parsed alone, so that a result can only
    // have come from this line.
    if (line.substr(0, kLampPrefix.size()) == kLampPrefix && !ReadLampNames(line).empty()) last = span;
    at = span.end;
  }
  return last;
}

}  // namespace

std::string CleanGroupName(std::string_view name) {
  std::string clean;
  for (const char c : name) {
    if (c == '\t') {
      clean.push_back(' ');
    } else if (c != '\r' && c != '\n' && c != ':') {
      clean.push_back(c);
    }
  }
  // Trimming comes last because a dropped character can leave a blank at the end: "porch :"
  // becomes "porch " and then "porch".
  return std::string(Trimmed(clean));
}

std::optional<std::vector<int>> ReadLampList(std::string_view text, std::string* error) {
  std::vector<int> lamps;
  // Blank text gives an empty list, which differs from nullopt, the answer for text that does not
  // read. ReadGroupLine turns down both.
  if (Trimmed(text).empty()) return lamps;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    // Without a dash, npos makes substr take the whole item. An empty item, as after a trailing
    // comma, is refused by LampNumber, and so is the second dash in "1-2-3".
    const auto first = LampNumber(item.substr(0, dash), error);
    if (!first) return std::nullopt;
    int last = *first;
    if (dash != std::string_view::npos) {
      const auto end = LampNumber(item.substr(dash + 1), error);
      if (!end) return std::nullopt;
      if (*end < *first) {
        if (error != nullptr) *error = "the range \"" + std::string(Trimmed(item)) + "\" runs down; write it rising";
        return std::nullopt;
      }
      last = *end;
    }
    for (int lamp = *first; lamp <= last; ++lamp) lamps.push_back(lamp);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Items may come in any order and overlap: "5, 1-3, 2" ends as 0, 1, 2, 4.
  std::sort(lamps.begin(), lamps.end());
  lamps.erase(std::unique(lamps.begin(), lamps.end()), lamps.end());
  return lamps;
}

std::string LampListText(std::vector<int> lamps) {
  std::sort(lamps.begin(), lamps.end());
  lamps.erase(std::unique(lamps.begin(), lamps.end()), lamps.end());
  std::string text;
  // `i` starts a run of neighbours and `j` ends it: lamps 0, 1, 2 and 16 come out as "1-3, 17".
  for (std::size_t i = 0; i < lamps.size();) {
    std::size_t j = i;
    while (j + 1 < lamps.size() && lamps[j + 1] == lamps[j] + 1) ++j;
    if (!text.empty()) text.append(", ");
    text.append(std::to_string(lamps[i] + 1));
    if (j > i) text.append("-").append(std::to_string(lamps[j] + 1));
    i = j + 1;
  }
  return text;
}

std::vector<LampGroup> ReadLampGroups(std::string_view top) {
  std::vector<LampGroup> groups;
  for (GroupLine& line : GroupLines(top)) {
    // Only the first line of a name is kept, the same one that WithLampGroup rewrites.
    if (FindLampGroup(groups, line.group.name) == nullptr) groups.push_back(std::move(line.group));
  }
  return groups;
}

std::string WithLampGroup(std::string_view top, std::string_view name, const std::vector<int>& lamps) {
  const std::string clean = CleanGroupName(name);
  if (clean.empty()) return std::string(top);
  std::vector<int> kept;
  for (const int lamp : lamps) {
    // One lamp out of range would make the whole written line unreadable as a group, so such lamps
    // are left out.
    if (lamp >= 0 && lamp < kLamps) kept.push_back(lamp);
  }
  const std::string text = kept.empty() ? std::string() : std::string(kPrefix) + clean + ": " + LampListText(kept);
  const std::vector<GroupLine> lines = GroupLines(top);
  std::string out;
  out.reserve(top.size() + text.size() + 2);
  // With no lamps there is nothing to write, so this starts true and the loop drops each line of
  // that name.
  bool written = text.empty();
  std::size_t copied = 0;
  for (const GroupLine& line : lines) {
    if (line.group.name != clean) continue;
    // Copies the text between the last handled line and this one; moving `copied` past the line is
    // what removes the old one.
    out.append(top.substr(copied, line.span.begin - copied));
    copied = line.span.end;
    if (written) continue;
    // The old line's own ending is kept, so LF or CRLF stays as it was.
    out.append(text).append(top.substr(line.span.contentEnd, line.span.end - line.span.contentEnd));
    written = true;
  }
  out.append(top.substr(copied));
  if (written) return out;
  // Reached only when no line had this name, so `top` is still unedited and the spans fit it.
  const std::optional<LineSpan> after = lines.empty() ? LastNameLine(top) : std::optional<LineSpan>(lines.back().span);
  return WithLineAdded(top, after ? &*after : nullptr, text);
}

// The pointer is into `groups` and holds only until that vector changes or goes away; null means
// no such name.
const LampGroup* FindLampGroup(const std::vector<LampGroup>& groups, std::string_view name) {
  for (const LampGroup& group : groups) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

}  // namespace editor

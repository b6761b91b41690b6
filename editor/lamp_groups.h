#pragma once
// Lamp groups as lines of the file's text before its first frame:
//
//   # group porch: 1-8, 17, 20-24
//
// "# group ", the group's name, ": ", then its lamps from 1, single lamps
// and ranges "a-b", separated by commas. The player lists such a line like
// any comment. A line is read with or without blanks around the commas and
// dashes; it is written as above, lamps rising, neighbours joined into
// ranges. A name is one line of text without a colon and without blanks at
// either end; names are told apart exactly, case and all. A line that does
// not read as a group (a lamp past 96, a range running down, no lamps) is an
// ordinary comment, and the first line of a name is its group. Lamps count
// from 1 in the file and from 0 here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct LampGroup {
  std::string name;
  std::vector<int> lamps;  // from 0, rising, no repeats, never empty
  friend bool operator==(const LampGroup& a, const LampGroup& b) { return a.name == b.name && a.lamps == b.lamps; }
};

// The groups the lines of `top` give, in the order of their lines.
std::vector<LampGroup> ReadLampGroups(std::string_view top);

// `top` with the group's line written, changed or, for no lamps, taken
// away; later lines of the same name go. A new line goes after the last
// group line, else after the last lamp name line, else at the very top.
// The name is cleaned as a name must be (colons, line breaks and blanks at
// its ends dropped); a name that is then empty changes nothing.
std::string WithLampGroup(std::string_view top, std::string_view name, const std::vector<int>& lamps);

// Lamps from 0 as the file writes them, from 1: "1-8, 17, 20-24".
std::string LampListText(std::vector<int> lamps);
// A list as a person types it ("1-8, 17,20 - 24"), lamps back from 0,
// rising; an empty text is no lamps. Nothing, with the reason in `error`,
// when it does not read.
std::optional<std::vector<int>> ReadLampList(std::string_view text, std::string* error = nullptr);
// The name as a group may be called.
std::string CleanGroupName(std::string_view name);

const LampGroup* FindLampGroup(const std::vector<LampGroup>& groups, std::string_view name);

}  // namespace editor

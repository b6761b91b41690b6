#pragma once
// Timing marks as lines of the file's text before its first frame, one
// mark a line, in the ruler's form, minutes, seconds and milliseconds:
//
//   # mark: 0:12.345
//   # mark: 12:03.000
//
// Minutes have as many digits as they need (no leading zeros past one),
// seconds two, milliseconds three. The player lists such a line like any
// comment, so a show with marks plays everywhere. Marks are whole
// milliseconds from the show's start, as frame delays are, so frames laid
// on them land on them exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The mark a line holds (without its line end), if it is a mark line.
std::optional<std::int64_t> ReadMarkLine(std::string_view line);
// A mark's line, without a line end.
std::string MarkLine(std::int64_t ms);

// The marks the lines of `top` hold, rising, each once.
std::vector<std::int64_t> ReadMarks(std::string_view top);

// `top` with its mark lines replaced by `marks` (rising, each once), one line
// each, where the first mark line was; without one, after the text's last
// line. The lines end as the line before them does. Every other line stays
// as it was.
std::string WithMarks(std::string_view top, const std::vector<std::int64_t>& marks);

}  // namespace editor

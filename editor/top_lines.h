#pragma once
// Lines the editor keeps in the text before the first frame (lamp names,
// lamp groups): comments to the player, read and written here.

#include <string>
#include <string_view>

#include "editor/block_lines.h"

namespace editor {

// `top` with `line` (given without its end) put in as a line of its own
// after the line `after` of `top`, or, with none, at the very top: after the
// first line when the file starts with a byte-order mark, which must stay
// first. It ends as the line it follows does (or the first line, at the very
// top); when it follows the last line, which had no end, that line gets one.
std::string WithLineAdded(std::string_view top, const LineSpan* after, std::string_view line);

// The text without CR and LF: what stays one line.
std::string OneLine(std::string_view text);

}  // namespace editor

#pragma once
// Frames as sequence-file text: the house form the editor writes, and
// frames read back from text on the clipboard.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/show_document.h"
#include "sequence/sequence_parser.h"

namespace editor {

// "@100\n" then three lines of four dotted groups of eight digits, each
// ending in LF.
std::string HouseForm(const FrameContent& frame);

// Line `line` of the house form without its LF: 0 the header, 1 to 3 the
// data lines.
void AppendHouseLine(std::string& out, const FrameContent& frame, int line);

// Frames as a file of their own: each in the house form with an empty line
// after it, so they paste into a text editor as valid frames.
std::string FramesText(const std::vector<FrameContent>& frames);

// The frames a text holds, read by the player's parser; empty when the
// text holds none or is not a file the player would play.
std::optional<std::vector<FrameContent>> FramesFromText(std::string text, std::string_view decimalSeparator);

// The name the loader's words give pasted text: "the clipboard line 3, column 5: ...".
inline constexpr const char* kClipboardName = "the clipboard";
// The frames a text holds (none when it holds none), or why the player
// would not play it, in its words, its place named as the clipboard's.
std::variant<std::vector<FrameContent>, sequence::LoadError> ReadFramesFromText(std::string text,
                                                                                std::string_view decimalSeparator);

}  // namespace editor

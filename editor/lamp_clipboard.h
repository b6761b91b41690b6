#pragma once
// What Copy puts on the clipboard, and what Paste takes from it: a rectangle
// of lamps x frames in the editor's own type, pasted at the cursor, beside
// the selected frames as sequence-file text for a text editor. Text from
// elsewhere pastes as frames when the player would play it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/grid_view.h"
#include "editor/show_document.h"

class QMimeData;

namespace editor {

// Lamps across frames: frame f, lamp l (both from the rectangle's corner) at
// digits[f * lampCount + l].
struct LampBlock {
  std::size_t frameCount = 0;
  int lampCount = 0;
  std::vector<std::uint8_t> digits;
};

inline constexpr const char* kLampBlockType = "application/x-orvanelle-lamps";

// `rect`'s lamps as a block, and its whole frames as text.
QMimeData* CopiedData(const ShowDocument& document, GridRect rect);

std::optional<LampBlock> BlockFrom(const QMimeData& data);
// Frames the clipboard's text holds, in the player's reading; none when it
// has no text or its text holds none; or why the player would refuse it.
std::variant<std::vector<FrameContent>, sequence::LoadError> FramesFrom(const QMimeData& data,
                                                                       std::string_view decimalSeparator);

}  // namespace editor

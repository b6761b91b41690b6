#pragma once
// What Copy puts on the clipboard, and what Paste takes from it: a rectangle
// of lamps x frames in the editor's own type, pasted at the cursor, beside
// the selected frames as sequence-file text for a text editor. Text from
// elsewhere pastes as frames when the player would play it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/grid_view.h"
#include "editor/lamp_clipboard_block.h"
#include "editor/show_document.h"

class QMimeData;

namespace editor {

inline constexpr const char* kLampBlockType = "application/x-orvanelle-lamps";

// `rect`'s lamps as a block, and its whole frames as text.
QMimeData* CopiedData(const ShowDocument& document, GridRect rect);

// What the clipboard offers to paste. Its data may come from any program, so
// none of it is trusted: what cannot be read whole is refused with a word.
struct ClipboardContent {
  std::optional<LampBlock> lamps;
  std::optional<std::vector<FrameContent>> frames;  // from text, in the player's reading
  std::string refusal;                              // when neither: why, if the clipboard held something
                                                    // (for text, the loader's words with its line and column)
};
ClipboardContent ClipboardOffer(const QMimeData& data, std::string_view decimalSeparator);

}  // namespace editor

#include "editor/frame_lamps.h"

#include "editor/block_lines.h"

namespace editor {

Lamps LampsOfPacket(const sequence::FramePacket& packet) {
  Lamps lamps{};
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    const std::uint8_t byte = packet[sequence::kStartSize + static_cast<std::size_t>(lamp) / 8];
    lamps[static_cast<std::size_t>(lamp)] = (byte >> (7 - lamp % 8)) & 1U;
  }
  return lamps;
}

Lamps LampsOfBlock(std::string_view text, std::size_t headerAt, std::size_t limit,
                   const sequence::FramePacket& packet) {
  Lamps lamps{};
  std::size_t count = 0;
  const std::array<LineSpan, 4> lines = BlockLines(text, headerAt, limit);
  for (std::size_t k = 1; k < lines.size() && count < lamps.size(); ++k) {
    for (std::size_t at = lines[k].begin; at < lines[k].contentEnd && count < lamps.size(); ++at) {
      const char c = text[at];
      // The player drops every CR and reads dots as nothing; among the first
      // 96 lamps of a file it plays, anything else is a digit.
      if (c == '.' || c == '\r') continue;
      lamps[count++] = static_cast<std::uint8_t>(c - '0');
    }
  }
  return count == lamps.size() ? lamps : LampsOfPacket(packet);
}

}  // namespace editor

#include "editor/frame_lamps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

namespace {

constexpr std::size_t kDottedLine = 4 * 8 + 3;

// Where the line after the one at `at` starts when that one is 32 digits in
// four dotted groups and an LF or CR LF, as the editor writes them and
// almost every file has them, its digits copied to `lamps`; 0 for any other.
std::size_t ReadHouseLine(std::string_view text, std::size_t at, std::size_t limit, std::uint8_t* lamps) {
  if (at >= limit || limit - at <= kDottedLine) return 0;
  const char* line = text.data() + at;
  if (line[8] != '.' || line[17] != '.' || line[26] != '.') return 0;
  std::size_t end = kDottedLine;
  if (line[end] == '\r' && limit - at > end + 1) ++end;
  if (line[end] != '\n') return 0;
  // Eight digits at a time: every byte minus '0' must be 9 or less. A byte
  // below '0' sets its own high bit, one above '9' does so once 0x76 is
  // added; digits carry and borrow nothing, so the bytes stay in order.
  constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
  std::uint64_t faults = 0;
  for (std::size_t group = 0; group < 4; ++group) {
    std::uint64_t word;
    std::memcpy(&word, line + group * 9, sizeof word);
    word -= kEachByte * '0';
    faults |= word | (word + kEachByte * 0x76);
    std::memcpy(lamps + group * 8, &word, sizeof word);
  }
  return (faults & kEachByte * 0x80) == 0 ? at + end + 1 : 0;
}

}  // namespace

Lamps LampsOfBlock(std::string_view text, std::size_t headerAt, std::size_t limit,
                   const sequence::FramePacket& packet) {
  Lamps lamps{};
  limit = std::min(limit, text.size());
  const std::size_t headerEnd = text.find('\n', headerAt);
  if (headerEnd < limit) {
    std::size_t at = headerEnd + 1;
    for (std::size_t line = 0; line < 3 && at != 0; ++line) at = ReadHouseLine(text, at, limit, &lamps[line * 32]);
    if (at != 0) return lamps;
  }
  // Any other way of writing them: digit by digit.
  lamps = {};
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

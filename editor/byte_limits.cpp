/*
 * Keeps edited frames within what a packet byte can hold, and edited files within the size limit.
 * Each group of kGroup lamp digits becomes one byte, and digits above 1 can push it past 0xFF.
 * Playable tests a frame and WithinByteLimits returns a corrected copy, both through the player's
 * own conversion. The size checks return an empty string when the edit may go ahead, otherwise the
 * refusal text.
 */
#include "editor/byte_limits.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "sequence/frame_encoder.h"

namespace editor {
namespace {

constexpr std::size_t kGroup = sequence::kDigitsPerByte;

// The group's value as the player reads it.
int GroupValue(const Lamps& lamps, std::size_t group) {
  // Only 0 to 9 make a digit character here, so callers deal with larger lamp values first.
  char digits[kGroup];
  for (std::size_t i = 0; i < kGroup; ++i) digits[i] = static_cast<char>('0' + lamps[group * kGroup + i]);
  return sequence::conv_bin_dec(std::string_view(digits, kGroup)).value_or(0);
}

}  // namespace

bool Playable(const FrameContent& frame) {
  if (frame.delayMs < 0) return false;
  // Almost every frame is 0 and 1 only, which always fits.
  std::uint8_t highest = 0;
  for (const std::uint8_t lamp : frame.lamps) highest = std::max(highest, lamp);
  if (highest <= 1) return true;
  for (std::size_t group = 0; group < sequence::kDataBytes; ++group) {
    bool weighted = false;
    for (std::size_t i = group * kGroup; i < (group + 1) * kGroup; ++i) {
      if (frame.lamps[i] > 9) return false;
      weighted = weighted || frame.lamps[i] > 1;
    }
    if (weighted && GroupValue(frame.lamps, group) > 0xFF) return false;
  }
  return true;
}

FrameContent WithinByteLimits(FrameContent wanted, const FrameContent* before, const sequence::FramePacket* shown) {
  if (wanted.delayMs < 0) wanted.delayMs = 0;
  for (std::size_t group = 0; group < sequence::kDataBytes; ++group) {
    bool weighted = false;
    for (std::size_t i = group * kGroup; i < (group + 1) * kGroup; ++i) {
      if (wanted.lamps[i] > 9) wanted.lamps[i] = 1;
      weighted = weighted || wanted.lamps[i] > 1;
    }
    if (!weighted || GroupValue(wanted.lamps, group) <= 0xFF) continue;
    // First try: lamps the edit left alone take their bit from the packet shown, the group's first
    // lamp from the highest bit, so newly set digits can keep their value.
    if (before != nullptr && shown != nullptr) {
      const std::uint8_t byte = (*shown)[sequence::kStartSize + group];
      for (std::size_t i = 0; i < kGroup; ++i) {
        const std::size_t lamp = group * kGroup + i;
        if (wanted.lamps[lamp] == before->lamps[lamp]) wanted.lamps[lamp] = (byte >> (kGroup - 1 - i)) & 1U;
      }
      if (GroupValue(wanted.lamps, group) <= 0xFF) continue;
    }
    // Still too large, so digits above 1 become 1; a group of ones and zeros always fits.
    for (std::size_t i = group * kGroup; i < (group + 1) * kGroup; ++i) {
      if (wanted.lamps[i] > 1) wanted.lamps[i] = 1;
    }
  }
  return wanted;
}

}  // namespace editor

#include "editor/editor_messages.h"
#include "sequence/load_messages.h"

namespace editor {

std::size_t NewFrameBytesAtMost(const FrameContent& frame) {
  // A third of the lamps, plus one byte between neighbouring groups: 32 + 4 - 1.
  constexpr std::size_t kDataLine = sequence::kLampCount / 3 + sequence::kLampCount / 3 / kGroup - 1;  // 35
  // A delay of 50 gives 1 + 2 + 105 + 4 + 1 + 2 = 115.
  return 1 + std::to_string(frame.delayMs).size() + 3 * kDataLine + 4 + 1 + 2;
}

std::string GrowthRefusal(const ShowDocument& document, std::size_t addedBytes) {
  if (document.SavedSizeAfter(0, 0, {}) + addedBytes <= sequence::kLargestFileBytes) return {};
  const std::size_t size = document.SavedSize();
  // The min keeps the unsigned subtraction from wrapping when the file is already over the limit;
  // the room left is then 0.
  if (addedBytes > sequence::kLargestFileBytes - std::min<std::size_t>(size, sequence::kLargestFileBytes)) {
    return EditTooLargeText(sequence::TooLargeText(static_cast<std::uintmax_t>(size) + addedBytes));
  }
  return {};
}

std::string EditRefusal(const ShowDocument& document, std::size_t first, std::size_t removeCount,
                        const std::vector<FrameContent>& inserted, std::size_t addedText) {
  // Removed and inserted frames are weighed together, so a replacement is not charged as pure
  // growth.
  const std::size_t size = document.SavedSizeAfter(first, removeCount, inserted) + addedText;
  if (size > sequence::kLargestFileBytes) return EditTooLargeText(sequence::TooLargeText(size));
  return {};
}

}  // namespace editor

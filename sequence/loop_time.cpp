/*
 * Works out how long frames and a whole loop last, starting at index 1 because entry 0 is no
 * frame.
 */
#include "sequence/loop_time.h"

#include <algorithm>

#include "sequence/frame_packet.h"

namespace sequence {

// 6 ms is shorter and 7 is not; 0 is excluded because it holds.
bool IsShorterThanAPacket(std::int32_t delayMs) { return delayMs > 0 && delayMs < kPacketSendMs; }

std::size_t FirstHoldingFrame(const std::vector<EncodedFrame>& encoded) {
  for (std::size_t i = 1; i < encoded.size(); ++i) {
    if (encoded[i].delayMs == 0) return i;
  }
  return 0;
}

double LoopMs(const std::vector<EncodedFrame>& encoded) {
  double loopMs = 0;
  for (std::size_t i = 1; i < encoded.size(); ++i) {
    // A 5 ms delay counts as about 6.77 ms.
    loopMs += std::max(static_cast<double>(encoded[i].delayMs), kPacketSendMs);
  }
  return loopMs;
}

}  // namespace sequence

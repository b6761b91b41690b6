#pragma once
// How long frames last on the line, and one loop of a sequence.
//
// A frame lasts its delay, but never less than its packet takes to send: a
// shorter frame still goes out, in order, and lasts a packet's time. A delay
// of 0 holds its frame until another file is loaded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequence/frame_encoder.h"

namespace sequence {

bool IsShorterThanAPacket(std::int32_t delayMs);

// `encoded` as the loader leaves it, entry 0 unused. The first frame that
// holds, from 1; 0 when none does.
std::size_t FirstHoldingFrame(const std::vector<EncodedFrame>& encoded);

// One pass through every frame, in milliseconds; meaningless when one holds.
double LoopMs(const std::vector<EncodedFrame>& encoded);

}  // namespace sequence

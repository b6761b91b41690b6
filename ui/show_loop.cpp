/*
 * Adds up the frames' playing times in one pass, which a frame with no delay cuts short.
 */
#include "ui/show_loop.h"

#include <algorithm>

#include "device/line_settings.h"

std::chrono::nanoseconds ShowLoop(const device::FramePlayer::Frames& frames, std::size_t first) {
  const auto packet = std::chrono::duration_cast<std::chrono::nanoseconds>(device::PacketTime());
  std::chrono::nanoseconds loop{0};
  for (std::size_t i = first; i < frames.size(); ++i) {
    if (frames[i].delayMs == 0) return std::chrono::nanoseconds::zero();
    // Were a packet 30 ms, delays of 10 and 50 ms would add 30 and 50.
    loop += std::max<std::chrono::nanoseconds>(std::chrono::milliseconds(frames[i].delayMs), packet);
  }
  return loop;
}

/*
 * Counts packets and keeps the start times still within the last second, so the rate is the length
 * of a queue trimmed at each count and each query.
 */
#include "monitor/line_statistics.h"

namespace monitor {

void LineStatistics::CountPacket(Clock::time_point at) {
  ++packets_;
  previous_ = last_;
  last_ = at;
  lastSecond_.push_back(at);
  Forget(at);
}

std::optional<std::chrono::milliseconds> LineStatistics::sincePrevious() const {
  if (!previous_) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(*last_ - *previous_);
}

int LineStatistics::packetsPerSecond(Clock::time_point now) {
  Forget(now);
  return static_cast<int>(lastSecond_.size());
}

// Trimming from the front relies on times coming in order; one exactly a second old goes.
void LineStatistics::Forget(Clock::time_point now) {
  while (!lastSecond_.empty() && now - lastSecond_.front() >= std::chrono::seconds(1)) lastSecond_.pop_front();
}

}  // namespace monitor

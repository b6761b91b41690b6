#pragma once
// Where a dragged column edge comes to rest in the time layout: on a
// moment of the show that is worth landing on (a mark of the song, once
// there are any) when one lies within reach, otherwise on the nearest
// 10 ms; a free drag (Alt held) lands where the pointer is. Plain C++.

#include <cstdint>
#include <optional>
#include <vector>

namespace editor {

class SnapTargets {
 public:
  static constexpr std::int32_t kGridMs = 10;

  // Moments from the show's start, in ms, in any order.
  void setTimes(std::vector<std::int64_t> times);
  const std::vector<std::int64_t>& times() const { return times_; }
  // The moment nearest `ms` no further than `reachMs` from it.
  std::optional<std::int64_t> nearest(std::int64_t ms, std::int64_t reachMs) const;

 private:
  std::vector<std::int64_t> times_;  // sorted
};

// The delay that puts the end of a frame starting at `startMs` where a drag
// of `wantedMs` (the pointer's, unrounded) comes to rest; 0 to the largest
// delay a frame holds.
std::int32_t SnappedDelay(std::int64_t startMs, double wantedMs, const SnapTargets& targets, std::int64_t reachMs,
                          bool free);

}  // namespace editor

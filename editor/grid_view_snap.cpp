/*
 * Turns a dragged edge into a whole number of milliseconds of delay. SnappedDelay limits the
 * wanted delay, works out the moment the frame would end, and asks SnapTargets for a mark near it
 * before falling back to the grid. The binary search in nearest relies on setTimes having sorted
 * the moments.
 */
#include "editor/grid_view_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace editor {

void SnapTargets::setTimes(std::vector<std::int64_t> times) {
  std::sort(times.begin(), times.end());
  times_ = std::move(times);
}

std::optional<std::int64_t> SnapTargets::nearest(std::int64_t ms, std::int64_t reachMs) const {
  const auto after = std::lower_bound(times_.begin(), times_.end(), ms);
  std::optional<std::int64_t> best;
  // Only the first moment at or after `ms` and the one before it can be nearest. The later one is
  // tried first and wins a tie: 105 between 100 and 110 gives 110.
  for (auto it : {after, after == times_.begin() ? times_.end() : after - 1}) {
    if (it == times_.end()) continue;
    const std::int64_t distance = std::llabs(*it - ms);
    if (distance <= reachMs && (!best || distance < std::llabs(*best - ms))) best = *it;
  }
  return best;
}

std::int32_t SnappedDelay(std::int64_t startMs, double wantedMs, const SnapTargets& targets, std::int64_t reachMs,
                          bool free) {
  constexpr double kLargest = std::numeric_limits<std::int32_t>::max();
  const double wanted = std::clamp(wantedMs, 0.0, kLargest);
  if (free) return static_cast<std::int32_t>(std::llround(wanted));
  const auto end = static_cast<std::int64_t>(std::llround(wanted)) + startMs;
  // Marks are moments of the show, so the start is subtracted to get a delay. With start 1000,
  // wanted 487.6 and reach 15, the end is 1488; a mark at 1500 gives 500, and without one the grid
  // gives 490. A mark before the start would make the delay negative and is passed over.
  if (const std::optional<std::int64_t> mark = targets.nearest(end, reachMs); mark && *mark >= startMs) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(*mark - startMs, static_cast<std::int64_t>(kLargest)));
  }
  const double grid = std::round(wanted / SnapTargets::kGridMs) * SnapTargets::kGridMs;
  // The upper limit is itself a multiple of 10, 2147483640, so the largest result stays on the
  // grid and fits 32 bits.
  return static_cast<std::int32_t>(std::min(grid, std::floor(kLargest / SnapTargets::kGridMs) * SnapTargets::kGridMs));
}

}  // namespace editor

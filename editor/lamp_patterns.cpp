#include "editor/lamp_patterns.h"

#include <algorithm>
#include <cstdlib>

namespace editor {
namespace {

// The range within the 96 lamps; empty when nothing of it is.
LampRange Clamped(LampRange range) {
  const int first = std::clamp(range.first, 0, kLamps);
  const int last = std::clamp(range.first + std::max(range.count, 0), first, kLamps);
  return {first, last - first};
}

// Sets each lamp of the range in every frame to lit(frame index, lamp index
// within the range), as 1 or 0.
template <typename Lit>
void Paint(std::vector<Lamps>& frames, LampRange range, Lit lit) {
  range = Clamped(range);
  for (std::size_t j = 0; j < frames.size(); ++j) {
    for (int k = 0; k < range.count; ++k) {
      frames[j][static_cast<std::size_t>(range.first + k)] = lit(j, k) ? 1 : 0;
    }
  }
}

// Lamp k of the range in each frame takes what lamp from(k) held, or goes
// dark when from(k) is outside the range; lit lamps become 1.
template <typename From>
void Move(std::vector<Lamps>& frames, LampRange range, From from) {
  range = Clamped(range);
  for (Lamps& lamps : frames) {
    const Lamps before = lamps;
    for (int k = 0; k < range.count; ++k) {
      const int source = from(k, range.count);
      lamps[static_cast<std::size_t>(range.first + k)] =
          source >= 0 && source < range.count && before[static_cast<std::size_t>(range.first + source)] != 0 ? 1 : 0;
    }
  }
}

int Modulo(long long value, int by) { return static_cast<int>(((value % by) + by) % by); }

// The same numbers on every machine, whatever its library.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

}  // namespace

void LightAll(std::vector<Lamps>& frames, LampRange range) {
  Paint(frames, range, [](std::size_t, int) { return true; });
}

void DarkenAll(std::vector<Lamps>& frames, LampRange range) {
  Paint(frames, range, [](std::size_t, int) { return false; });
}

void Invert(std::vector<Lamps>& frames, LampRange range) {
  range = Clamped(range);
  for (Lamps& lamps : frames) {
    for (int k = range.first; k < range.first + range.count; ++k) {
      lamps[static_cast<std::size_t>(k)] = lamps[static_cast<std::size_t>(k)] == 0 ? 1 : 0;
    }
  }
}

// Lights, in each frame, the lamps from `start(j)` for `length(j)` lamps of
// the range, going round past its end; the rest of the range goes dark.
template <typename Start, typename Length>
void LightRuns(std::vector<Lamps>& frames, LampRange range, Start start, Length length) {
  range = Clamped(range);
  if (range.count == 0) return;
  for (std::size_t j = 0; j < frames.size(); ++j) {
    std::uint8_t* lamps = frames[j].data() + range.first;
    std::fill(lamps, lamps + range.count, std::uint8_t{0});
    const int from = start(j);
    const int lit = length(j);
    for (int r = 0, k = from; r < lit; ++r, k = k + 1 == range.count ? 0 : k + 1) lamps[k] = 1;
  }
}

// The run goes round: lamps that pass the range's end come in at its start,
// so a chase loops seamlessly every `count` frames. Bouncing, the run stays
// inside the range and turns at each end without showing the end twice.
void Chase(std::vector<Lamps>& frames, LampRange range, int run, ChaseDirection direction) {
  const int count = Clamped(range).count;
  if (count == 0) return;
  run = std::clamp(run, 0, count);
  const int travel = count - run;
  LightRuns(
      frames, range,
      [&](std::size_t j) {
        switch (direction) {
          case ChaseDirection::kForward:
            return Modulo(static_cast<long long>(j), count);
          case ChaseDirection::kBackward:
            return Modulo(static_cast<long long>(count - run) - static_cast<long long>(j), count);
          case ChaseDirection::kBounce:
            break;
        }
        if (travel == 0) return 0;
        const int step = Modulo(static_cast<long long>(j), 2 * travel);
        return step <= travel ? step : 2 * travel - step;
      },
      [&](std::size_t) { return run; });
}

// Frame j lights j + 1 lamps and the fill starts again once all are lit;
// bouncing, it empties again the way it filled, down to none.
void Fill(std::vector<Lamps>& frames, LampRange range, ChaseDirection direction) {
  const int count = Clamped(range).count;
  if (count == 0) return;
  const auto lit = [&](std::size_t j) {
    if (direction != ChaseDirection::kBounce) return Modulo(static_cast<long long>(j), count) + 1;
    const int step = Modulo(static_cast<long long>(j), 2 * count);
    return step < count ? step + 1 : 2 * count - 1 - step;
  };
  LightRuns(
      frames, range, [&](std::size_t j) { return direction == ChaseDirection::kBackward ? count - lit(j) : 0; }, lit);
}

// The first lamp of the range is lit in the first frame.
void Alternate(std::vector<Lamps>& frames, LampRange range) {
  Paint(frames, range, [](std::size_t j, int k) { return static_cast<std::size_t>(k) % 2 == j % 2; });
}

// Exactly round(percent * count / 100) lamps lit in each frame, drawn
// without repeats from one stream of numbers for the whole selection.
void Scatter(std::vector<Lamps>& frames, LampRange range, int percent, std::uint32_t seed) {
  range = Clamped(range);
  const int count = range.count;
  const int lit = (std::clamp(percent, 0, 100) * count + 50) / 100;
  SplitMix64 random(seed);
  std::vector<int> order(static_cast<std::size_t>(count));
  for (Lamps& lamps : frames) {
    for (int k = 0; k < count; ++k) {
      order[static_cast<std::size_t>(k)] = k;
      lamps[static_cast<std::size_t>(range.first + k)] = 0;
    }
    // The first `lit` places of a shuffle: each lamp is as likely as any other.
    for (int i = 0; i < lit; ++i) {
      const int pick = i + static_cast<int>(random.Next() % static_cast<std::uint64_t>(count - i));
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(pick)]);
      lamps[static_cast<std::size_t>(range.first + order[static_cast<std::size_t>(i)])] = 1;
    }
  }
}

void Shift(std::vector<Lamps>& frames, LampRange range, int by) {
  Move(frames, range, [by](int k, int) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(k) - by, -1, kLamps));
  });
}

void Rotate(std::vector<Lamps>& frames, LampRange range, int by) {
  Move(frames, range, [by](int k, int count) { return Modulo(static_cast<long long>(k) - by, count); });
}

void Mirror(std::vector<Lamps>& frames, LampRange range) {
  Move(frames, range, [](int k, int count) { return count - 1 - k; });
}

}  // namespace editor

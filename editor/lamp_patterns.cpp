#include "editor/lamp_patterns.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace editor {
namespace {

// Sets each lamp of the list in every frame to lit(frame index, place in the
// list), as 1 or 0.
template <typename Lit>
void Paint(std::vector<Lamps>& frames, const LampList& lamps, Lit lit) {
  const int count = lamps.size();
  for (std::size_t j = 0; j < frames.size(); ++j) {
    for (int k = 0; k < count; ++k) frames[j][static_cast<std::size_t>(lamps.lamps[k])] = lit(j, k) ? 1 : 0;
  }
}

// The lamp at place k of the list in each frame takes what the lamp at
// place from(k) held, or goes dark when from(k) is outside the list; lit
// lamps become 1.
template <typename From>
void Move(std::vector<Lamps>& frames, const LampList& lamps, From from) {
  const int count = lamps.size();
  for (Lamps& frame : frames) {
    const Lamps before = frame;
    for (int k = 0; k < count; ++k) {
      const int source = from(k, count);
      frame[static_cast<std::size_t>(lamps.lamps[k])] =
          source >= 0 && source < count && before[static_cast<std::size_t>(lamps.lamps[source])] != 0 ? 1 : 0;
    }
  }
}

int Modulo(long long value, long long by) { return static_cast<int>(((value % by) + by) % by); }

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

// The step each frame stands at, for a pattern that comes round after
// `cycle` steps. Over the selection, frame j stands where its start time
// falls in one cycle spread over the whole selection's time, so the frame
// after the selection would begin the next cycle.
std::vector<long long> Steps(std::size_t frames, const PatternSpeed& speed, long long cycle,
                             const std::vector<std::int32_t>& delaysMs) {
  std::vector<long long> steps(frames);
  const long long amount = std::max(speed.amount, 1);
  switch (speed.kind) {
    case PatternSpeed::Kind::kLampsPerFrame:
      for (std::size_t j = 0; j < frames; ++j) steps[j] = static_cast<long long>(j) * amount;
      return steps;
    case PatternSpeed::Kind::kFramesPerLamp:
      for (std::size_t j = 0; j < frames; ++j) steps[j] = static_cast<long long>(j) / amount;
      return steps;
    case PatternSpeed::Kind::kOverTheSelection:
      break;
  }
  long long total = 0;
  const bool timed = delaysMs.size() == frames;
  if (timed) {
    for (const std::int32_t delay : delaysMs) total += std::max(delay, 0);
  }
  long long at = 0;
  for (std::size_t j = 0; j < frames; ++j) {
    steps[j] = total > 0 ? at * cycle / total : static_cast<long long>(j) * cycle / static_cast<long long>(frames);
    if (total > 0) at += std::max(delaysMs[j], 0);
  }
  return steps;
}

// The lamps from place `from` for `lit` places, going round past the list's
// end, light; the rest of the list goes dark.
void LightRun(Lamps& frame, const LampList& lamps, int from, int lit) {
  const int count = lamps.size();
  for (const int lamp : lamps.lamps) frame[static_cast<std::size_t>(lamp)] = 0;
  for (int r = 0, k = from; r < lit; ++r, k = k + 1 == count ? 0 : k + 1)
    frame[static_cast<std::size_t>(lamps.lamps[k])] = 1;
}

// The time in on times from the flash's start to `t`.
std::int64_t OnTimeBefore(std::int64_t t, std::int64_t on, std::int64_t every) {
  return t / every * on + std::min(t % every, on);
}

}  // namespace

LampList::LampList(LampRange range) : LampList(range.first, range.count) {}

LampList::LampList(int first, int count) {
  const int from = std::clamp(first, 0, kLamps);
  const int to = std::clamp(first + std::max(count, 0), from, kLamps);
  for (int lamp = from; lamp < to; ++lamp) lamps.push_back(lamp);
}

LampList::LampList(std::vector<int> list) : lamps(std::move(list)) {
  lamps.erase(std::remove_if(lamps.begin(), lamps.end(), [](int lamp) { return lamp < 0 || lamp >= kLamps; }),
              lamps.end());
  std::sort(lamps.begin(), lamps.end());
  lamps.erase(std::unique(lamps.begin(), lamps.end()), lamps.end());
}

void LightAll(std::vector<Lamps>& frames, const LampList& lamps) {
  Paint(frames, lamps, [](std::size_t, int) { return true; });
}

void DarkenAll(std::vector<Lamps>& frames, const LampList& lamps) {
  Paint(frames, lamps, [](std::size_t, int) { return false; });
}

void Invert(std::vector<Lamps>& frames, const LampList& lamps) {
  for (Lamps& frame : frames) {
    for (const int lamp : lamps.lamps) {
      frame[static_cast<std::size_t>(lamp)] = frame[static_cast<std::size_t>(lamp)] == 0 ? 1 : 0;
    }
  }
}

// Runs of `width` lit lamps, `gap` dark ones between them, repeat along
// the lamps every width + gap places; a single run (no gap) goes round the
// lamps, so the chase loops seamlessly. Bouncing, the pattern turns at each
// end without showing the turn twice: a single run stays within the lamps,
// repeating runs sway by one period less a place.
void Chase(std::vector<Lamps>& frames, const LampList& lamps, const ChaseSettings& settings,
           const std::vector<std::int32_t>& delaysMs) {
  const int count = lamps.size();
  if (count == 0 || frames.empty()) return;
  const int gap = std::max(settings.gap, 0);
  const int width = std::clamp(settings.width, 0, gap == 0 ? count : count + gap);
  const long long period = gap == 0 ? count : width + gap;
  const long long travel = gap == 0 ? count - width : period - 1;
  const bool bounce = settings.direction == ChaseDirection::kBounce;
  const long long cycle = bounce ? std::max(2 * travel, 1LL) : period;
  const std::vector<long long> steps = Steps(frames.size(), settings.speed, cycle, delaysMs);
  for (std::size_t j = 0; j < frames.size(); ++j) {
    long long offset = 0;
    if (settings.direction == ChaseDirection::kForward) {
      offset = Modulo(steps[j], period);
    } else if (settings.direction == ChaseDirection::kBackward) {
      offset = Modulo(period - width - steps[j], period);
    } else if (travel > 0) {
      const int step = Modulo(steps[j], 2 * travel);
      offset = step <= travel ? step : 2 * travel - step;
    }
    Lamps& frame = frames[j];
    for (int k = 0; k < count; ++k) {
      frame[static_cast<std::size_t>(lamps.lamps[k])] = Modulo(k - offset, period) < width ? 1 : 0;
    }
  }
}

void Chase(std::vector<Lamps>& frames, const LampList& lamps, int run, ChaseDirection direction) {
  ChaseSettings settings;
  settings.width = run;
  settings.direction = direction;
  Chase(frames, lamps, settings);
}

// At step s, s + 1 lamps are lit, starting again once all are; bouncing,
// it empties again the way it filled, down to none.
void Fill(std::vector<Lamps>& frames, const LampList& lamps, const FillSettings& settings,
          const std::vector<std::int32_t>& delaysMs) {
  const int count = lamps.size();
  if (count == 0 || frames.empty()) return;
  const bool bounce = settings.direction == ChaseDirection::kBounce;
  const std::vector<long long> steps = Steps(frames.size(), settings.speed, bounce ? 2LL * count : count, delaysMs);
  for (std::size_t j = 0; j < frames.size(); ++j) {
    int lit = Modulo(steps[j], count) + 1;
    if (bounce) {
      const int step = Modulo(steps[j], 2LL * count);
      lit = step < count ? step + 1 : 2 * count - 1 - step;
    }
    LightRun(frames[j], lamps, settings.direction == ChaseDirection::kBackward ? count - lit : 0, lit);
  }
}

void Fill(std::vector<Lamps>& frames, const LampList& lamps, ChaseDirection direction) {
  FillSettings settings;
  settings.direction = direction;
  Fill(frames, lamps, settings);
}

// The first lamp of the list is lit in the first frame.
void Alternate(std::vector<Lamps>& frames, const LampList& lamps) {
  Paint(frames, lamps, [](std::size_t j, int k) { return static_cast<std::size_t>(k) % 2 == j % 2; });
}

// Exactly round(percent * count / 100) lamps lit in each frame, drawn
// without repeats from one stream of numbers for the whole selection.
void Scatter(std::vector<Lamps>& frames, const LampList& lamps, int percent, std::uint32_t seed) {
  const int count = lamps.size();
  const int lit = (std::clamp(percent, 0, 100) * count + 50) / 100;
  SplitMix64 random(seed);
  std::vector<int> order(static_cast<std::size_t>(count));
  for (Lamps& frame : frames) {
    for (int k = 0; k < count; ++k) {
      order[static_cast<std::size_t>(k)] = k;
      frame[static_cast<std::size_t>(lamps.lamps[k])] = 0;
    }
    // The first `lit` places of a shuffle: each lamp is as likely as any other.
    for (int i = 0; i < lit; ++i) {
      const int pick = i + static_cast<int>(random.Next() % static_cast<std::uint64_t>(count - i));
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(pick)]);
      frame[static_cast<std::size_t>(lamps.lamps[order[static_cast<std::size_t>(i)]])] = 1;
    }
  }
}

void Shift(std::vector<Lamps>& frames, const LampList& lamps, int by) {
  Move(frames, lamps, [by](int k, int) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(k) - by, -1, kLamps));
  });
}

void Rotate(std::vector<Lamps>& frames, const LampList& lamps, int by) {
  Move(frames, lamps, [by](int k, int count) { return Modulo(static_cast<long long>(k) - by, count); });
}

void Mirror(std::vector<Lamps>& frames, const LampList& lamps) {
  Move(frames, lamps, [](int k, int count) { return count - 1 - k; });
}

FramesEdit Flash(std::vector<FrameContent> frames, const LampList& lamps, const FlashSettings& settings,
                 std::size_t mostFrames) {
  const std::int64_t every = std::max(settings.everyMs, 1);
  const std::int64_t on = std::clamp<std::int64_t>(settings.onMs, 0, every);
  const auto lightAs = [&](FrameContent& frame, bool lit) {
    for (const int lamp : lamps.lamps) frame.lamps[static_cast<std::size_t>(lamp)] = lit ? 1 : 0;
  };
  FramesEdit edit;
  // Without a change from on to off there is nothing to split.
  const bool split = settings.split && on > 0 && on < every;
  if (!split) {
    std::int64_t at = 0;
    for (FrameContent& frame : frames) {
      const std::int64_t length = std::max(frame.delayMs, 0);
      const std::int64_t lit = OnTimeBefore(at + length, on, every) - OnTimeBefore(at, on, every);
      lightAs(frame, length == 0 ? at % every < on : 2 * lit >= length);
      at += length;
    }
    edit.frames = std::move(frames);
    return edit;
  }
  // Counted first, so a split too large is refused before it takes memory.
  const auto changesUpTo = [&](std::int64_t t) {  // the changes at 0 to t ms
    return t / every + 1 + (t >= on ? (t - on) / every + 1 : 0);
  };
  std::uint64_t count = 0;
  std::int64_t end = 0;
  for (const FrameContent& frame : frames) {
    const std::int64_t start = end;
    end += std::max(frame.delayMs, 0);
    count += 1 + static_cast<std::uint64_t>(end > start + 1 ? changesUpTo(end - 1) - changesUpTo(start) : 0);
  }
  if (count > mostFrames) return {{}, {}, true};
  edit.frames.reserve(static_cast<std::size_t>(count));
  edit.pieces.reserve(frames.size());
  std::int64_t at = 0;
  for (const FrameContent& frame : frames) {
    const std::int64_t frameEnd = at + std::max(frame.delayMs, 0);
    std::uint32_t pieces = 0;
    do {
      const std::int64_t phase = at % every;
      const std::int64_t next = std::min(frameEnd, at - phase + (phase < on ? on : every));
      FrameContent piece = frame;
      piece.delayMs = static_cast<std::int32_t>(next - at);
      lightAs(piece, phase < on);
      edit.frames.push_back(std::move(piece));
      ++pieces;
      at = next;
    } while (at < frameEnd);
    edit.pieces.push_back(pieces);
  }
  return edit;
}

}  // namespace editor

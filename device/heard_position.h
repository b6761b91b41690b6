#pragma once
// Where the song that plays with a show is heard, as the player's thread asks.
//
// While a song plays, the frame that is due comes from the song as heard,
// not from the wall clock: the samples the output has played, minus the
// latency its device reports, plus the machine's audio offset. The audio
// side implements this; the frame player reads it on each tick.

#include <chrono>
#include <optional>

namespace device {

class HeardPosition {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~HeardPosition() = default;

  // The song's position heard at the steady-clock moment `at` (which may be
  // a little in the future: a packet is written ahead of its moment), as
  // time since the song's first sample; nullopt while the song is not heard
  // (no output, the output went away, not started yet). Safe to call from
  // any thread.
  virtual std::optional<std::chrono::nanoseconds> heardAt(Clock::time_point at) const = 0;
};

}  // namespace device

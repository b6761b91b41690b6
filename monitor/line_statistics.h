#pragma once
// The figures under the lamps: packets received, the gap between the last
// two, how many came in the last second, and how many runs were malformed
// or unsure.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace monitor {

class LineStatistics {
 public:
  using Clock = std::chrono::steady_clock;

  void CountPacket(Clock::time_point at);
  void CountMalformed() { ++malformed_; }
  void CountUnsure() { ++unsure_; }

  std::uint64_t packets() const { return packets_; }
  std::uint64_t malformed() const { return malformed_; }
  std::uint64_t unsure() const { return unsure_; }
  // From the previous packet's start to the last one's; empty before two.
  std::optional<std::chrono::milliseconds> sincePrevious() const;
  // Packets that started within the second up to `now`.
  int packetsPerSecond(Clock::time_point now);

 private:
  void Forget(Clock::time_point now);

  std::uint64_t packets_ = 0;
  std::uint64_t malformed_ = 0;
  std::uint64_t unsure_ = 0;
  std::optional<Clock::time_point> previous_, last_;
  std::deque<Clock::time_point> lastSecond_;
};

}  // namespace monitor

#pragma once
// Sleeping out the last fraction of a millisecond before a deadline.

#include <chrono>
#include <thread>

namespace device {

// Returns once the steady clock has reached `deadline`. One sleep can wake a
// little early where the system rounds it to whole milliseconds (MinGW's
// does), so what is left is slept again.
inline void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

}  // namespace device

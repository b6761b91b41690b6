/*
 * Sleeps until the deadline, checking the clock again after each wake; a past deadline returns at
 * once.
 */
#include <thread>

#include "device/steady_sleep.h"

namespace device {

void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

}  // namespace device

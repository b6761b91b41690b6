#pragma once
// Sleeping out the last fraction of a millisecond before a deadline.

#include <chrono>

namespace device {

// Returns once the steady clock has reached `deadline`, as close after it
// as the system can wake: a plain sleep on Unix; on Windows whichever of a
// high-resolution waitable timer and a plain sleep keeps time better here,
// measured once (the system's plain sleep counts whole milliseconds, and
// some emulations offer the high-resolution timer but wake it no finer).
void SleepUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace device

/*
 * Reads a POSIX CPU-time clock and folds its seconds and nanoseconds into one double.
 */
#include "bench/cpu_clock.h"

namespace bench {

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace bench

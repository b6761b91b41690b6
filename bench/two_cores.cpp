/*
 * Narrows the calling thread's affinity to its two lowest-numbered allowed processors; threads it
 * starts afterwards inherit that.
 */
#include "bench/two_cores.h"

#include <sched.h>

namespace bench {

bool PinToTwoCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  // With one processor allowed, taken stays 1 and the mask is left unchanged.
  return taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

}  // namespace bench

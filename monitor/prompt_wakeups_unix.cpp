/*
 * Moves the calling thread to SCHED_FIFO at its minimum priority; false reports a refusal.
 */
#include <pthread.h>
#include <sched.h>

#include "monitor/prompt_wakeups.h"

namespace monitor {

bool AskForPromptWakeUps() {
  sched_param lowest{};
  lowest.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest) == 0;
}

}  // namespace monitor

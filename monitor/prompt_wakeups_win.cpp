#include <windows.h>

#include "monitor/prompt_wakeups.h"

namespace monitor {

// Windows has no separate real-time policy for a normal process; the highest
// priority of its class is the nearest.
bool AskForPromptWakeUps() { return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0; }

}  // namespace monitor

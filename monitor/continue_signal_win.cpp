/*
 * Does nothing, as Windows has no SIGCONT to hold back.
 */
#include "monitor/continue_signal.h"

namespace monitor {

void KeepContinueForTheReader() {}

}  // namespace monitor

#pragma once
// A reader that is woken late may find bytes that hid a gap, and has to call
// them unsure; on a busy machine an ordinary thread is now and then woken
// several milliseconds late. So the readers ask for the system's real-time
// scheduling, at its lowest priority: a thread that sleeps almost all the
// time, woken at once. Where the user may not have it (Unix without
// CAP_SYS_NICE or an RLIMIT_RTPRIO), the thread goes on as it was.
// One file per platform.

namespace monitor {

// For the calling thread; false when the system refused.
bool AskForPromptWakeUps();

}  // namespace monitor

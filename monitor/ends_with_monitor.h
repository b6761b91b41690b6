#pragma once
// An Orvanelle the monitor starts ends when the monitor is gone, however it
// went (a crash, or a kill that no program can answer), rather than playing
// on under the system into a terminal nobody reads. One file per platform.
//
// Linux: the system sends the child SIGTERM when the monitor ends, so it
// closes as at a logout. Windows: the child is in a job that the system ends
// when the monitor's last handle to it closes.

class QProcess;

namespace monitor {

// Called before `process` is started, from the thread that starts it.
void EndWithThisProcess(QProcess& process);

}  // namespace monitor

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

#include "monitor/ends_with_monitor.h"

namespace monitor {

void EndWithThisProcess(QProcess& process) {
  const pid_t monitor = ::getpid();
  process.setChildProcessModifier([monitor] {
    // The system sends this when the thread that started the child ends,
    // which for the window's thread is the monitor's end.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The monitor may have gone before the request was made. (The monitor's
    // own handlers still hold here, so no signal is raised.)
    if (::getppid() != monitor) ::_exit(128 + SIGTERM);
    // Orvanelle starts with no signal held back, as a shell starts it (the
    // monitor holds SIGCONT for its reader).
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
  });
}

}  // namespace monitor

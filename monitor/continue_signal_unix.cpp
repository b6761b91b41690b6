#include <signal.h>
#include <time.h>

#include "monitor/continue_signal.h"

namespace monitor {
namespace {

// Only to end the reader's wait (EINTR); the stop has already ended.
void OnContinue(int) {}

}  // namespace

void KeepContinueForTheReader() {
  struct sigaction action {};
  action.sa_handler = OnContinue;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGCONT, &action, nullptr);
  sigset_t continues;
  sigemptyset(&continues);
  sigaddset(&continues, SIGCONT);
  ::pthread_sigmask(SIG_BLOCK, &continues, nullptr);
}

bool TakeContinue() {
  sigset_t waiting;
  if (::sigpending(&waiting) != 0 || !sigismember(&waiting, SIGCONT)) return false;
  sigset_t continues;
  sigemptyset(&continues);
  sigaddset(&continues, SIGCONT);
  const timespec now{};
  ::sigtimedwait(&continues, nullptr, &now);
  return true;
}

}  // namespace monitor

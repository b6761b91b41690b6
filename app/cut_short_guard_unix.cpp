#include "app/cut_short_guard.h"

#include <signal.h>
#include <unistd.h>

namespace {

// Set only while no watched byte is read, so the handler sees them whole.
const char* volatile watchedFrom = nullptr;
volatile std::size_t watchedSize = 0;
std::string watchedReport;
volatile int watchedStatus = 0;

void OnBusError(int, siginfo_t* info, void*) {
  const char* const from = watchedFrom;
  const auto* const at = static_cast<const char*>(info->si_addr);
  if (from != nullptr && at >= from && at < from + watchedSize) {
    const char* text = watchedReport.data();
    std::size_t left = watchedReport.size();
    while (left > 0) {
      const ssize_t written = write(STDOUT_FILENO, text, left);
      if (written <= 0) break;
      text += written;
      left -= static_cast<std::size_t>(written);
    }
    _exit(watchedStatus);
  }
  // Not a watched file's doing: the fault, met again on return, ends the
  // program as it would have.
  signal(SIGBUS, SIG_DFL);
}

}  // namespace

void WatchForCutShort(const char* data, std::size_t size, const std::string& report, int status) {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)installed;
  watchedFrom = nullptr;
  if (data == nullptr) return;
  watchedReport = report;
  watchedSize = size;
  watchedStatus = status;
  watchedFrom = data;
}

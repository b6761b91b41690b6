#include <windows.h>

#include <QProcess>

#include "monitor/ends_with_monitor.h"

namespace monitor {
namespace {

// Never closed by the monitor itself: the system closes it when the monitor
// ends, and so ends every process in it.
HANDLE EndingJob() {
  static const HANDLE job = [] {
    const HANDLE made = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made != nullptr &&
        !::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      ::CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  return job;
}

}  // namespace

void EndWithThisProcess(QProcess& process) {
  QObject::connect(&process, &QProcess::started, &process, [&process] {
    const HANDLE job = EndingJob();
    const HANDLE child = ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                       static_cast<DWORD>(process.processId()));
    if (job != nullptr && child != nullptr) ::AssignProcessToJobObject(job, child);
    if (child != nullptr) ::CloseHandle(child);
  });
}

}  // namespace monitor

#include <windows.h>
#include <timeapi.h>

#include "device/timer_resolution.h"

namespace device {
namespace {

// From the Windows 11 SDK; older MinGW headers lack them.
constexpr int kProcessPowerThrottling = 4;  // PROCESS_INFORMATION_CLASS ProcessPowerThrottling
constexpr ULONG kThrottlingVersion = 1;     // PROCESS_POWER_THROTTLING_CURRENT_VERSION
constexpr ULONG kIgnoreTimerResolution = 0x4;  // PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION

struct ThrottlingState {
  ULONG Version;
  ULONG ControlMask;
  ULONG StateMask;
};

// Windows 11 lets the timer resolution a program asked for lapse while its
// window is minimised or hidden, unless the program says it must not: the
// lamps keep their time whatever the window looks like. Looked up at run
// time, since Windows before 8 has no such call and Windows 10 ignores it.
void KeepTimerResolutionWhileHidden() {
  using SetInformation = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set = reinterpret_cast<SetInformation>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessInformation")));
  if (set == nullptr) return;
  ThrottlingState state{kThrottlingVersion, kIgnoreTimerResolution, 0};  // ignoring it: off
  set(GetCurrentProcess(), kProcessPowerThrottling, &state, sizeof state);
}

}  // namespace

FineTimerResolution::FineTimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {
  KeepTimerResolutionWhileHidden();
}

FineTimerResolution::~FineTimerResolution() {
  if (raised_) timeEndPeriod(1);
}

}  // namespace device

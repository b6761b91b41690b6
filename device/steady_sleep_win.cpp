#include <windows.h>

#include <algorithm>
#include <thread>

#include "device/steady_sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

// One sleep can wake a little early where the system rounds it to whole
// milliseconds (MinGW's does), so what is left is slept again.
void PlainSleepUntil(Clock::time_point deadline) {
  while (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

// A high-resolution waitable timer of this thread's own; null where the
// system has none.
HANDLE ThreadTimer() {
  thread_local const struct Timer {
    HANDLE handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    ~Timer() {
      if (handle != nullptr) CloseHandle(handle);
    }
  } timer;
  return timer.handle;
}

void TimerSleepUntil(HANDLE timer, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count() / 100;
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(left, 1);
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) ||
        WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0) {
      PlainSleepUntil(deadline);
      return;
    }
  }
}

// The latest of a few short sleeps, each of 0.7 ms.
template <typename Sleep>
Clock::duration WorstOf(Sleep sleep) {
  Clock::duration worst{};
  for (int i = 0; i < 5; ++i) {
    const auto deadline = Clock::now() + std::chrono::microseconds(700);
    sleep(deadline);
    worst = std::max(worst, Clock::now() - deadline);
  }
  return worst;
}

bool TimerKeepsTimeBetter() {
  const HANDLE timer = ThreadTimer();
  if (timer == nullptr) return false;
  const auto byTimer = WorstOf([&](Clock::time_point deadline) { TimerSleepUntil(timer, deadline); });
  return byTimer < WorstOf(PlainSleepUntil);
}

}  // namespace

void SleepUntil(Clock::time_point deadline) {
  static const bool byTimer = TimerKeepsTimeBetter();
  if (byTimer) {
    TimerSleepUntil(ThreadTimer(), deadline);
  } else {
    PlainSleepUntil(deadline);
  }
}

}  // namespace device

#include <windows.h>

#include <QAbstractEventDispatcher>
#include <QThread>

#include "device/playback_wait.h"
#include "device/steady_sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace device {
namespace {

// The system's timer may wake up to a millisecond late, and so may one
// that says it is high-resolution (some emulations wake it no finer): it is
// armed this much early, and the rest is slept out as finely as the system
// can.
constexpr auto kWakeAhead = std::chrono::microseconds(1500);

// The toolkit's events for this thread: the port's completed writes and reads.
void HandleThreadEvents() {
  if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher()) {
    dispatcher->processEvents(QEventLoop::AllEvents);
  }
}

}  // namespace

struct PlaybackWait::System {
  System() {
    // Windows 10 1803 and later; older systems refuse the flag.
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  ~System() {
    if (timer != nullptr) CloseHandle(timer);
    if (wakeEvent != nullptr) CloseHandle(wakeEvent);
  }
  HANDLE timer = nullptr;
  HANDLE wakeEvent = nullptr;
};

PlaybackWait::PlaybackWait() : system_(std::make_unique<System>()) {
  if (system_->timer == nullptr || system_->wakeEvent == nullptr) {
    qFatal("cannot wait for playback: the system refused a waitable timer");
  }
}

PlaybackWait::~PlaybackWait() = default;

void PlaybackWait::prepareThread() {}

void PlaybackWait::wake() { SetEvent(system_->wakeEvent); }

PlaybackWait::Woke PlaybackWait::waitUntil(Clock::time_point until) {
  HandleThreadEvents();
  const HANDLE handles[2] = {system_->wakeEvent, system_->timer};
  for (;;) {
    const auto now = Clock::now();
    if (now >= until) return Woke::kDeadline;
    const auto wake = until - kWakeAhead;
    if (wake <= now) {
      SleepUntil(until);
      return Woke::kDeadline;
    }
    // A relative time, in 100 ns units and negative; the steady clock and the
    // system's timer need not share an epoch.
    LARGE_INTEGER due;
    due.QuadPart = -std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count() / 100;
    if (due.QuadPart == 0) due.QuadPart = -1;
    SetWaitableTimer(system_->timer, &due, 0, nullptr, nullptr, FALSE);
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(2, handles, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
      CancelWaitableTimer(system_->timer);
      return Woke::kWoken;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      SleepUntil(until);
      return Woke::kDeadline;
    }
    // A message, or a completion run while waiting: the toolkit's events,
    // then on with the wait.
    CancelWaitableTimer(system_->timer);
    HandleThreadEvents();
    return Woke::kEvents;
  }
}

}  // namespace device

#include <windows.h>

#include <QWinEventNotifier>

#include "device/deadline_timer.h"
#include "device/steady_sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace device {
namespace {

// The system's timer may wake up to a millisecond late, and so may one
// that says it is high-resolution (some emulations wake it no finer): it is
// armed this much early, and the rest is slept out as finely as the system
// can (steady_sleep.h).
constexpr auto kWakeAhead = std::chrono::microseconds(1500);

}  // namespace

struct DeadlineTimer::System {
  System() {
    // Windows 10 1803 and later; older systems refuse the flag.
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~System() {
    notifier.reset();
    if (timer != nullptr) CloseHandle(timer);
  }
  HANDLE timer = nullptr;
  std::unique_ptr<QWinEventNotifier> notifier;
};

DeadlineTimer::DeadlineTimer(QObject* parent) : QObject(parent), system_(std::make_unique<System>()) {
  if (system_->timer == nullptr) qFatal("cannot create a timer: the system refused a waitable timer");
  system_->notifier = std::make_unique<QWinEventNotifier>(system_->timer);
  connect(system_->notifier.get(), &QWinEventNotifier::activated, this, &DeadlineTimer::onSignalled);
}

DeadlineTimer::~DeadlineTimer() = default;

void DeadlineTimer::start(Clock::time_point when) {
  when_ = when;
  active_ = true;
  const auto wake = when - kWakeAhead;
  // A relative time, in 100 ns units and negative; the steady clock and the
  // system's timer need not share an epoch.
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - Clock::now()).count() / 100;
  LARGE_INTEGER due;
  due.QuadPart = -(left > 0 ? left : 1);
  SetWaitableTimer(system_->timer, &due, 0, nullptr, nullptr, FALSE);
  system_->notifier->setEnabled(true);
}

void DeadlineTimer::stop() {
  active_ = false;
  CancelWaitableTimer(system_->timer);
}

void DeadlineTimer::onSignalled() {
  if (!active_) return;
  SleepUntil(when_);
  active_ = false;
  emit reached();
}

}  // namespace device

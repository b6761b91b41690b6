#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

#include <QSocketNotifier>

#include "device/deadline_timer.h"

namespace device {

// The steady clock is the system's monotonic clock, which the timer file
// counts on too.
struct DeadlineTimer::System {
  int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  std::unique_ptr<QSocketNotifier> notifier;
  ~System() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

DeadlineTimer::DeadlineTimer(QObject* parent) : QObject(parent), system_(std::make_unique<System>()) {
  if (system_->fd < 0) qFatal("cannot create a timer: the system refused a timer file");
  system_->notifier = std::make_unique<QSocketNotifier>(system_->fd, QSocketNotifier::Read);
  connect(system_->notifier.get(), &QSocketNotifier::activated, this, &DeadlineTimer::onSignalled);
}

DeadlineTimer::~DeadlineTimer() = default;

void DeadlineTimer::start(Clock::time_point when) {
  when_ = when;
  active_ = true;
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  itimerspec due{};
  // A moment of 0 would disarm the timer: anything already past will do.
  const std::int64_t at = since > 0 ? since : 1;
  due.it_value.tv_sec = static_cast<time_t>(at / 1000000000);
  due.it_value.tv_nsec = static_cast<long>(at % 1000000000);
  ::timerfd_settime(system_->fd, TFD_TIMER_ABSTIME, &due, nullptr);
}

void DeadlineTimer::stop() {
  active_ = false;
  const itimerspec off{};
  ::timerfd_settime(system_->fd, 0, &off, nullptr);
}

// Setting the file's next moment clears its expiry, so a tick that sets
// the next one is spared reading it; the file is read only when nothing
// follows, or it would stay readable.
void DeadlineTimer::onSignalled() {
  if (active_) {
    active_ = false;
    emit reached();
    if (active_) return;
  }
  std::uint64_t expirations = 0;
  [[maybe_unused]] const auto read = ::read(system_->fd, &expirations, sizeof expirations);
}

}  // namespace device

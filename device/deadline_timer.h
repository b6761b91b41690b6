#pragma once
// A one-shot timer on an absolute moment of the steady clock, in the event
// loop of the thread it lives in.
//
// The toolkit's timers count whole milliseconds, and a tick that must be
// within a fraction of one was woken early by one and slept out the rest:
// two wake-ups a frame, which on a busy machine cost more than the frame's
// write. On Linux a timer file wakes once, at the moment. On Windows a
// waitable timer (high-resolution where the system has one) wakes a little
// early and the rest is slept out on the finest sleep the system has.

#include <chrono>
#include <memory>

#include <QObject>

namespace device {

class DeadlineTimer : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;

  explicit DeadlineTimer(QObject* parent = nullptr);
  ~DeadlineTimer() override;

  // reached() comes once the steady clock has reached `when`: at the next
  // turn of the event loop when that has passed. Replaces a wait under way.
  void start(Clock::time_point when);
  void stop();
  bool isActive() const { return active_; }

 signals:
  void reached();

 private:
  void onSignalled();

  struct System;
  std::unique_ptr<System> system_;
  Clock::time_point when_{};
  bool active_ = false;
};

}  // namespace device

#pragma once
// A one-shot timer on an absolute moment of the steady clock, in the event
// loop of the thread it lives in.
//
// The toolkit's timers count whole milliseconds, and a tick that must be
// within a fraction of one was woken early by one and slept out the rest:
// two wake-ups a frame, which on a busy machine cost more than the frame's
// write. The system's own timers wake once, at the moment: a timer file on
// Linux, a high-resolution waitable timer on Windows where the system has
// one. Where it has none, the wake comes a little early on the system's
// millisecond timer and the rest is slept out, as before.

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

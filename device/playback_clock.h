#pragma once
// The playback clock: ticks on absolute deadlines from a steady clock.
//
// Restarting a countdown at every frame makes each frame a little late, and
// over a show the lateness adds up. Here every tick is due exactly one
// interval after the previous tick was due, whenever it actually ran, so the
// error stays that of a single wake-up. The window's timer does the waiting:
// it is armed to wake just before a deadline, and the last fraction of a
// millisecond is slept out precisely.
//
// The interval in force is 1 ms until a tick sets another. A tick that sets
// 0 holds: no further tick until the clock is started again. When the
// program falls more than a whole interval behind (the machine slept, a
// debugger stopped it), the clock resynchronises from now instead of
// catching up in a burst.

#include <chrono>

#include <QObject>
#include <QTimer>

namespace device {

class PlaybackClock : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;

  // `timer` is the window's; the clock arms and stops it from now on.
  explicit PlaybackClock(QTimer& timer, QObject* parent = nullptr);

  // The first tick comes one interval in force from now (1 ms when that is 0).
  void start();
  void stop();
  bool isEnabled() const { return enabled_; }

  // Whole milliseconds, 0 to 2^31 - 1. Called from a tick, it sets the wait
  // from that tick's deadline to the next one.
  void setInterval(int milliseconds);
  int interval() const { return intervalMs_; }

  // No further tick until the next start(); the interval in force stays.
  void hold() { held_ = true; }

  // When the tick now running was due.
  Clock::time_point deadline() const { return deadline_; }

 signals:
  void tick();

 private:
  void arm();
  void onTimeout();

  QTimer& timer_;
  bool enabled_ = false;
  bool ticking_ = false;
  bool held_ = false;
  int intervalMs_ = 1;
  Clock::time_point deadline_{};
};

}  // namespace device

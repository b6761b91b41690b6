#pragma once
// The playback clock: ticks on absolute deadlines from a steady clock.
//
// Restarting a countdown at every frame makes each frame a little late, and
// over a show the lateness adds up. Here every tick is due exactly one
// interval after the previous tick was due, whenever it actually ran, so the
// error stays that of a single wake-up, on a timer that wakes at the
// deadline itself (deadline_timer.h).
//
// The interval in force is 1 ms until a tick sets another. A tick that sets
// 0 holds: no further tick until the clock is started again.
//
// A tick that runs late does not move the schedule: the ticks after it come
// as soon as they may until the schedule is met again, so a show playing
// beside music loses no time under load. Only a stall longer than
// kResynchroniseAfter (the machine slept, a debugger stopped it) starts a new
// schedule from now, since catching up on that would be a visible burst.
//
// A tick may also say that the next one cannot come before a given moment
// (the serial line is still carrying its packet). The next tick then waits
// for that moment, and the schedule stays where it was: this is what keeps a
// late show catching up no faster than the line carries packets. No frame is
// shorter than a packet on the controller's line, so a frame whose interval
// is shorter lasts as long as its packet, and no backlog builds up.
//
// A wake-up comes a little after the moment it was asked for (a fraction of
// a millisecond, much the same each time on a given machine). The clock
// learns that lateness from its own wake-ups and asks for each one that much
// sooner, up to kLongestLead, so its ticks fall on their deadlines rather
// than after them; never before a moment given to notBefore().
//
// While it is enabled it keeps the system's timers at their finest.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

#include <QObject>

#include "device/deadline_timer.h"
#include "device/timer_resolution.h"

namespace device {

class PlaybackClock : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;
  // A tick this late or later starts a new schedule instead of catching up.
  static constexpr std::chrono::seconds kResynchroniseAfter{1};
  // The most a tick runs before its deadline to make up for the wake-up's lateness.
  static constexpr std::chrono::microseconds kLongestLead{500};

  explicit PlaybackClock(QObject* parent = nullptr);

  // The first tick comes one interval in force from now (1 ms when that is 0).
  void start();
  void stop();
  bool isEnabled() const { return enabled_; }

  // Whole milliseconds, 0 to 2^31 - 1. Called from a tick, it sets the wait
  // from that tick's deadline to the next one.
  void setInterval(int milliseconds);
  int interval() const { return intervalMs_; }

  // Called from a tick: the next tick does not come before `earliest`. Also
  // keeps the first tick after a start() from coming sooner.
  void notBefore(Clock::time_point earliest) { notBefore_ = earliest; }

  // No further tick until the next start(); the interval in force stays.
  void hold() { held_ = true; }

  // When the tick now running comes: when it was due on the schedule, or
  // later when the tick before it said not before then.
  Clock::time_point deadline() const { return deadline_; }

 signals:
  void tick();

 private:
  void applyNotBefore() { deadline_ = std::max(scheduled_, notBefore_); }
  void arm();
  void learnWakeUp(Clock::time_point woke);
  void onDeadline();

  DeadlineTimer timer_;
  bool enabled_ = false;
  bool ticking_ = false;
  bool held_ = false;
  int intervalMs_ = 1;
  Clock::time_point scheduled_{};  // the next tick's place on the schedule
  Clock::time_point deadline_{};   // the same, or later when the line is busy
  Clock::time_point notBefore_{};
  Clock::time_point asked_{};    // the moment the timer was asked for, when it lay ahead
  Clock::duration lead_{};       // how much sooner than the deadline to ask
  static constexpr std::size_t kRecentWakeUps = 9;
  std::array<Clock::duration, kRecentWakeUps> recentLateness_{};
  std::size_t learnt_ = 0;  // wake-ups learnt from so far
  std::optional<FineTimerResolution> fineTimers_;  // while enabled
};

}  // namespace device

#pragma once
// The playback clock: when each frame's tick is due, on absolute deadlines
// of the steady clock.
//
// Restarting a countdown at every frame makes each frame a little late, and
// over a show the lateness adds up. Here a tick is due one frame's delay
// after the previous tick was due, whenever that one actually ran, so the
// error stays that of a single wake-up.
//
// A late tick never makes a burst:
//  - late by less than its frame's delay, the schedule holds: the frame is
//    shown for its delay less the lateness, and the ones after it on time;
//  - late by its frame's delay or more, its frame goes out at once and a
//    fresh schedule starts from when it went out, so every frame is still
//    shown for its whole delay, as a fresh countdown would show it.
// A start (a load, a play) starts a fresh schedule from its first packet's
// actual time, so the first frame keeps its whole delay however late it
// went out.
//
// No frame is shorter than its packet on the controller's line
// (PacketTime()): a frame whose delay is shorter lasts as long as its packet,
// and a tick never comes before the line is free of the packet before it, so
// the line is never overrun and no backlog builds up.
//
// The interval in force is 1 ms until a frame sets another. A frame of 0 ms
// holds: no further tick until the clock is started again.
//
// A wake-up comes a little after the moment it was asked for (a fraction of
// a millisecond, much the same each time on a given machine). The clock
// learns that lateness from its own wake-ups and asks for each one that much
// sooner, up to kLongestLead, so its ticks fall on their deadlines rather
// than after them; never before the line is free.
//
// Plain arithmetic on moments it is given: the player's thread does the
// waiting (frame_player.h).

#include <array>
#include <chrono>
#include <cstddef>

namespace device {

class PlaybackClock {
 public:
  using Clock = std::chrono::steady_clock;
  // The most a tick runs before its deadline to make up for the wake-up's lateness.
  static constexpr std::chrono::microseconds kLongestLead{500};

  PlaybackClock();

  // A fresh schedule: the first tick comes one interval in force after
  // `now` (1 ms when that is 0), or at `now` itself when `atOnce`.
  void start(Clock::time_point now, bool atOnce = false);
  // No tick is coming: not started, stopped, or a frame that holds.
  bool ticking() const { return ticking_; }
  void stop() { ticking_ = false; }

  // When the coming tick is due.
  Clock::time_point deadline() const { return deadline_; }
  // When to wake for it: a little before its deadline, never before the line is free.
  Clock::time_point wakeAt() const;

  // The coming tick's frame went out at `sentAt`; it lasts `delayMs`
  // (whole milliseconds, 0 holds) and the line is free of its packet at
  // `lineFree`. Sets the next tick's deadline by the rules above.
  void sent(Clock::time_point sentAt, int delayMs, Clock::time_point lineFree);
  // The next tick is due at `at` on a schedule that starts there (a song's
  // moment), though not before `lineFree`.
  void dueAt(Clock::time_point at, Clock::time_point lineFree);
  int interval() const { return intervalMs_; }

  // A wake-up asked for at `asked` came at `woke`.
  void learnWakeUp(Clock::time_point asked, Clock::time_point woke);

 private:
  bool ticking_ = false;
  bool fresh_ = false;  // the coming tick is the first since start()
  int intervalMs_ = 1;
  Clock::time_point deadline_{};
  Clock::time_point lineFree_{};
  Clock::duration lead_{};  // how much sooner than the deadline to wake
  static constexpr std::size_t kRecentWakeUps = 9;
  std::array<Clock::duration, kRecentWakeUps> recentLateness_{};
  std::size_t learnt_ = 0;  // wake-ups learnt from so far
};

}  // namespace device

#pragma once
// How the player's thread waits: until a frame's deadline or until its
// owner wakes it with a request. One wait a frame, on the thread itself,
// with no event loop turned per packet.
//
// On Linux the thread sleeps on a wake-up counter (a futex) until the
// deadline, with the timer slack taken off. On Windows it
// waits on a high-resolution waitable timer and a wake-up event, alertably
// and with the thread's messages, since the port's writes complete through
// them; the toolkit's events for the thread are handled there, and the last
// fraction of a millisecond is slept out finely (steady_sleep.h).

#include <chrono>
#include <memory>

namespace device {

class PlaybackWait {
 public:
  using Clock = std::chrono::steady_clock;
  // kEvents: the toolkit's events for the thread were handled (Windows).
  enum class Woke { kDeadline, kWoken, kEvents };

  PlaybackWait();
  ~PlaybackWait();
  PlaybackWait(const PlaybackWait&) = delete;
  PlaybackWait& operator=(const PlaybackWait&) = delete;

  // On the waiting thread, once, before its first wait.
  void prepareThread();
  // From any thread: the wait under way, or the next one, returns kWoken.
  void wake();
  // Returns once the steady clock has reached `until` or wake() was called.
  Woke waitUntil(Clock::time_point until);

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace device
